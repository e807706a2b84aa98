// What a player earns in one step is one commit, whatever moment the process is killed at: a won
// level and its coins, a gift and the flag that says it was given. A child process commits in a
// loop and is killed (SIGKILL) at random moments; the files are then reopened, as the next start
// would, and must hold whole commits only.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

#include "StoreFixture.h"
#include "economy/StoreEngine.h"
#include "levels/LevelManager.h"
#include "levels/VorlixLevelAssets.h"
#include "platform/levels/LevelProgress.h"

namespace {

constexpr int kCoinsPerWin = 150;
constexpr int kGiftRainbows = 3;

class CommitKillTest : public StoreLevelsFixture {
  protected:
    // Forks a child that reopens the files, says it is ready and then runs commit() until it is
    // killed, at a random moment; after each kill check() looks at the reopened files. Kills go
    // on until enough of them or the time is up. Returns the number of kills.
    // The child says each commit it finished; one killed late in the range of the random moments
    // but before its first commit doubles the range, so that on a loaded machine, where a commit
    // takes longer, the kills still fall after whole commits and inside later ones.
    int killRepeatedly(const std::function<void()>& commit, const std::function<void()>& check) {
        std::mt19937 random(12);
        int longestDelayMicros = 60000;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int kills = 0;
        while (kills < 60 && std::chrono::steady_clock::now() < deadline) {
            int ready[2];
            if (pipe(ready) != 0) {
                ADD_FAILURE() << "no pipe";
                return kills;
            }
            pid_t child = fork();
            if (child < 0) {
                ADD_FAILURE() << "no fork";
                return kills;
            }
            if (child == 0) {
                close(ready[0]);
                reopen();
                if (write(ready[1], "r", 1) != 1) _exit(3);
                // A full pipe must not hold the child up: what counts is one finished commit.
                fcntl(ready[1], F_SETFL, O_NONBLOCK);
                for (;;) {
                    commit();
                    if (write(ready[1], "c", 1) < 0 && errno != EAGAIN) _exit(3);
                }
            }
            close(ready[1]);
            char byte = 0;
            const bool started = read(ready[0], &byte, 1) == 1;
            const int delay = std::uniform_int_distribution<int>(0, longestDelayMicros)(random);
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            const bool committed = read(ready[0], &byte, 1) == 1;
            close(ready[0]);
            if (!started || !WIFSIGNALED(status)) {
                ADD_FAILURE() << "the child did not run until killed";
                return kills;
            }
            if (!committed && delay > longestDelayMicros / 2)
                longestDelayMicros = std::min(2 * longestDelayMicros, 2000000);
            ++kills;
            reopen();
            check();
            if (::testing::Test::HasFailure()) return kills;
        }
        return kills;
    }
};

// Each win of level 1 gives kCoinsPerWin coins: after any kill, the coins are exactly those of
// the wins stored.
TEST_F(CommitKillTest, AWonLevelAndItsCoinsAreStoredBothOrNeither) {
    StoreEngine* ledger = StoreEngine::getInstance();
    auto commitWin = [ledger] {
        progression::Level* level = LevelManager::getInstance()->getLevel(1);
        if (!level || !level->start()) _exit(4);
        if (!ledger->completeLevelGiving(level, {{"coins", kCoinsPerWin}})) _exit(5);
    };
    int64_t wins = 0;
    auto check = [&] {
        progression::Level* level = LevelManager::getInstance()->getLevel(1);
        ASSERT_NE(level, nullptr);
        wins = level->getTimesCompleted();
        EXPECT_EQ(ledger->getItem("coins"), wins * kCoinsPerWin) << "after " << wins << " wins";
        EXPECT_EQ(level->isCompleted(), wins > 0);
    };
    const int kills = killRepeatedly(commitWin, check);
    EXPECT_GE(kills, 10);
    EXPECT_GT(wins, 0) << "the child never got a win stored: the kills proved nothing";
}

// Gifts "gift1", "gift2", ... of kGiftRainbows each: after any kill, the flags set are the gifts
// whose power-ups are in the balance, and a gift whose flag is set is never given again.
TEST_F(CommitKillTest, AGiftAndItsFlagAreStoredBothOrNeither) {
    StoreEngine* ledger = StoreEngine::getInstance();
    auto giftName = [](int n) { return "gift" + std::to_string(n); };
    int next = 1;  // the child's first gift: the one after those already given
    auto commitGift = [&] {
        ledger->giveOnce(giftName(next), {{"rainbow_bubble", kGiftRainbows}});
        ++next;
    };
    int given = 0;
    auto check = [&] {
        given = 0;
        while (ledger->getDecision(giftName(given + 1))) ++given;
        EXPECT_EQ(ledger->getItem("rainbow_bubble"), given * kGiftRainbows);
        if (given > 0) {
            EXPECT_FALSE(ledger->giveOnce(giftName(given), {{"rainbow_bubble", kGiftRainbows}}));
            EXPECT_EQ(ledger->getItem("rainbow_bubble"), given * kGiftRainbows);
        }
        next = given + 1;
    };
    const int kills = killRepeatedly(commitGift, check);
    EXPECT_GE(kills, 10);
    EXPECT_GT(given, 0) << "the child never got a gift stored: the kills proved nothing";
}

// The store keeps its own record of a gift: with the settings file lost, it is not given again,
// and the flag is written back.
TEST_F(CommitKillTest, ALostSettingsFileDoesNotGiveTheGiftTwice) {
    StoreEngine* ledger = StoreEngine::getInstance();
    const std::vector<std::pair<std::string, int>> gift = {{"rainbow_bubble", 3},
                                                           {"bomb_bubble", 3}};
    ASSERT_TRUE(ledger->giveOnce("isNotFirstTime", gift));
    reopen();
    EXPECT_FALSE(ledger->giveOnce("isNotFirstTime", gift)) << "the flag is set";
    engine::UserDefault::destroyInstance();
    ASSERT_EQ(std::remove(dir_.file(engine::UserDefault::fileName()).c_str()), 0);
    reopen();
    EXPECT_FALSE(ledger->getDecision("isNotFirstTime"));
    EXPECT_FALSE(ledger->giveOnce("isNotFirstTime", gift));
    EXPECT_TRUE(ledger->getDecision("isNotFirstTime"));
    EXPECT_EQ(ledger->getItem("rainbow_bubble"), 3);
    EXPECT_EQ(ledger->getItem("bomb_bubble"), 3);
}

}  // namespace
