// The three SQLite stores against a process killed at random moments: a child writes settings,
// purchases and won levels in a loop, reporting each write once it has returned; it is killed
// with SIGKILL after a random delay, many times over the same files. After every kill the files
// open without being set aside, every reported write is there, and no purchase is half done.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "TempWritableDir.h"
#include "economy/VorlixSampleAssets.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/storage/UserDefault.h"
#include "platform/levels/ProgressStore.h"
#include "platform/store/StoreController.h"
#include "platform/store/StoreCore.h"
#include "platform/store/StoreInventory.h"

namespace {

const char* const kSecret = "KillTestSecretWithEnoughLettersInsideIt";
constexpr const char* kCoins = "coins";
constexpr const char* kGood = "bomb_bubble";
constexpr int kKills = 40;

// What the child reported as written, one line per write: "S n", "G n", "B n", "L n".
struct Reported {
    int settings = -1;  // the last counter value stored
    int gives = 0;      // coin gifts of the price and one coin more
    int buys = 0;       // goods bought with them
    int levels = -1;    // the last level won
};

// The catalogue price of the good, in coins.
int priceOfGood() {
    for (auto* good : VorlixSampleAssets::create()->getGoods())
        if (good->getItemId() == kGood && good->getPrice().currencyItemId == kCoins)
            return good->getPrice().amount;
    return 0;
}

bool openStores(const std::string& dir, progression::ProgressStore& progress) {
    if (!store::StoreCore::initialize(kSecret)) return false;
    if (!store::StoreController::initialize(VorlixSampleAssets::create(), store::StoreParams{}))
        return false;
    return progress.open(dir + "/progress.sqlite");
}

void closeStores(progression::ProgressStore& progress) {
    progress.close();
    store::StoreController::shutdown();
    store::StoreCore::reset();
    engine::UserDefault::destroyInstance();
    engine::AutoreleasePool::getInstance()->clear();
}

// The child: writes until it is killed (or, as a guard, for ten seconds), starting after what the
// files already hold. Never returns.
[[noreturn]] void writeUntilKilled(const std::string& dir, int out, Reported start) {
    engine::setLogQuiet(true);
    progression::ProgressStore progress;
    if (!openStores(dir, progress)) _exit(3);
    if (::write(out, "R\n", 2) != 2) _exit(4);
    auto report = [out](char kind, int n) {
        char line[32];
        int length = std::snprintf(line, sizeof line, "%c %d\n", kind, n);
        if (::write(out, line, static_cast<size_t>(length)) != length) _exit(4);
    };
    const int price = priceOfGood();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 1; std::chrono::steady_clock::now() < deadline; ++i) {
        auto* settings = engine::UserDefault::getInstance();
        settings->setIntegerForKey("kill.counter", start.settings + i);
        report('S', start.settings + i);

        store::StoreError error;
        store::StoreInventory::giveItem(kCoins, price + 1, &error);
        if (error.isSet()) _exit(5);
        report('G', start.gives + i);
        store::StoreInventory::buyItem(kGood, &error);
        if (error.isSet()) _exit(6);
        report('B', start.buys + i);

        const std::string level = "level_" + std::to_string(start.levels + i);
        bool won = progress.transaction([&] {
            return progress.setCompleted(level, true) &&
                   progress.saveScoreValues(level, {double(start.levels + i), 1000.0});
        });
        if (!won) _exit(7);
        report('L', start.levels + i);
    }
    _exit(0);
}

// Reads the child's lines until it is gone; onLine hears the kind of each line as it comes.
Reported readReports(FILE* in, Reported reported, const std::function<void(char)>& onLine) {
    char kind = 0;
    int n = 0;
    char line[64];
    while (std::fgets(line, sizeof line, in)) {
        if (line[0] == 'R') {
            onLine('R');
            continue;
        }
        if (std::sscanf(line, "%c %d", &kind, &n) != 2) continue;
        if (kind == 'S') reported.settings = n;
        if (kind == 'G') reported.gives = n;
        if (kind == 'B') reported.buys = n;
        if (kind == 'L') reported.levels = n;
        onLine(kind);
    }
    return reported;
}

}  // namespace

TEST(KillTest, StoresSurviveSigkillAtRandomMoments) {
    TempWritableDir dir;
    ASSERT_FALSE(dir.path().empty());
    std::mt19937 random(20261224);
    const int price = priceOfGood();
    ASSERT_GT(price, 0) << kGood << " is sold for coins";
    Reported reported;
    int killedMidway = 0;
    // How long a child takes from opening the stores to the end of its first whole round sizes
    // the random moments of the kills, so they fall across a round on a fast machine and on a
    // loaded one alike. The first child is killed once it has written that round; every later
    // child that gets that far measures it again, and one killed later than the estimate but
    // before the end of that round doubles it: the machine's load changes while the test runs.
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::microseconds kLongestRound{1000000};  // well inside the child's guard
    std::chrono::microseconds roundTime{0};
    for (int kill = 0; kill < kKills; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            writeUntilKilled(dir.path(), pipeFds[1], reported);
        }
        ::close(pipeFds[1]);
        FILE* in = ::fdopen(pipeFds[0], "r");
        ASSERT_NE(in, nullptr);
        const bool measuring = kill == 0;
        std::uniform_int_distribution<long> delayMicros(0, 2 * roundTime.count() + 1000);
        const std::chrono::microseconds wait{measuring ? 0 : delayMicros(random)};
        bool ready = false;
        bool roundDone = false;
        Clock::time_point readyAt;
        std::thread killer;
        reported = readReports(in, reported, [&](char kind) {
            if (kind == 'R') {
                ready = true;
                readyAt = Clock::now();
                // The kill comes at a random moment after the child has opened the stores.
                if (!measuring)
                    killer = std::thread([child, wait] {
                        std::this_thread::sleep_for(wait);
                        ::kill(child, SIGKILL);
                    });
            }
            if (kind == 'L' && !roundDone) {
                roundDone = true;
                roundTime = std::min(
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - readyAt),
                    kLongestRound);
                if (measuring) ::kill(child, SIGKILL);
            }
        });
        if (!roundDone && wait > roundTime) roundTime = std::min(2 * roundTime, kLongestRound);
        if (killer.joinable()) killer.join();
        std::fclose(in);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "the child failed a write on its own, status " << status;
        if (WIFSIGNALED(status) && ready) ++killedMidway;

        // What the next start finds.
        progression::ProgressStore progress;
        ASSERT_TRUE(openStores(dir.path(), progress)) << "after kill " << kill;
        auto* settings = engine::UserDefault::getInstance();
        int counter = settings->getIntegerForKey("kill.counter", -1);
        EXPECT_GE(counter, reported.settings) << "a stored setting was lost, kill " << kill;
        EXPECT_LE(counter, reported.settings + 1) << "kill " << kill;

        store::StoreError error;
        int coins = store::StoreInventory::getItemBalance(kCoins, &error);
        int goods = store::StoreInventory::getItemBalance(kGood, &error);
        EXPECT_GE(goods, reported.buys) << "a purchase was lost, kill " << kill;
        EXPECT_LE(goods, reported.buys + 1) << "kill " << kill;
        // Each gift is one coin more than the price, so a purchase that took the coins and gave
        // no good (or the reverse) leaves a sum that no whole number of gifts makes.
        const int gift = price + 1;
        int gives = (coins + goods * price) / gift;
        EXPECT_EQ(coins + goods * price, gives * gift) << "a half-done purchase, kill " << kill;
        EXPECT_GE(gives, reported.gives) << "a gift was lost, kill " << kill;
        EXPECT_LE(gives, reported.gives + 1) << "kill " << kill;
        EXPECT_GE(gives, goods) << "a good came without its price, kill " << kill;

        for (int level = 0; level <= reported.levels; ++level) {
            const std::string id = "level_" + std::to_string(level);
            ASSERT_TRUE(progress.isCompleted(id)) << id << " was lost, kill " << kill;
            ASSERT_EQ(progress.scoreValues(id).best, 1000.0) << id << ", kill " << kill;
        }
        // The child goes on from what the files hold, not from what it reported.
        reported.settings = counter;
        reported.gives = gives;
        reported.buys = goods;
        while (progress.isCompleted("level_" + std::to_string(reported.levels + 1)))
            ++reported.levels;
        closeStores(progress);
        if (testing::Test::HasFatalFailure()) return;
    }
    for (const char* file : {"UserDefault.sqlite", "store.sqlite", "progress.sqlite"})
        EXPECT_FALSE(std::filesystem::exists(dir.file(std::string(file) + ".corrupt"))) << file;
    EXPECT_GT(killedMidway, kKills / 2) << "most kills must land while the child writes";
    EXPECT_GT(reported.levels, 0) << "the child wrote nothing";
}
