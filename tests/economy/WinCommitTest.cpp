// The commit of a won level through the item ledger, on the real catalogue and levels: the win's
// coins and the power-ups given back with or without a running attempt, an item refused on a
// balance at its limit while the rest of the commit is still stored, a storage failure that
// stores nothing, and a win without a store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "economy/StoreEngine.h"
#include "engine/base/Log.h"
#include "platform/levels/Level.h"

namespace {

const char* const kTag = "StoreScene::getItemBalance";

// How the level stands when the win is committed.
enum class Attempt {
    Running,     // level 1, started
    GateClosed,  // level 5 on a fresh installation: its start is refused
    NoRecord,    // no level record at all
};

class WinCommitTest : public StoreLevelsFixture {
  protected:
    static StoreEngine* ledger() { return StoreEngine::getInstance(); }
    static void setBalance(const std::string& itemId, int amount) {
        ASSERT_TRUE(ledger()->takeItem(itemId, ledger()->getItem(itemId)));
        ASSERT_TRUE(ledger()->giveItem(itemId, amount));
    }
    // The level record for the attempt, with an attempt running when it should.
    static progression::Level* record(Attempt attempt) {
        if (attempt == Attempt::NoRecord) return nullptr;
        progression::Level* level =
            LevelManager::getInstance()->getLevel(attempt == Attempt::Running ? 1 : 5);
        EXPECT_NE(level, nullptr);
        if (level) {
            EXPECT_EQ(level->start(), attempt == Attempt::Running);
        }
        return level;
    }
    // Runs SQL on the store's file beside the store's own connection.
    void onStoreFile(const std::string& sql) {
        sqlite3* db = nullptr;
        const std::string file = dir_.path() + "/" + store::StoreController::fileName();
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
};

const StoreEngine::Items kWin = {{"coins", 600}, {"rainbow_bubble", 1}, {"bomb_bubble", 1}};

struct GiveCase {
    const char* what;
    Attempt attempt;
    int coins;     // held before
    int rainbows;  // held before
    bool allGiven;
    std::vector<std::string> leftOut;
    int coinsAfter;
    int rainbowsAfter;
};

void PrintTo(const GiveCase& c, std::ostream* os) {
    *os << c.what;
}

class WinGiveTest : public WinCommitTest, public testing::WithParamInterface<GiveCase> {};

TEST_P(WinGiveTest, EveryItemTheStoreCanTakeIsGivenAndTheWinStored) {
    const GiveCase& c = GetParam();
    setBalance("coins", c.coins);
    setBalance("rainbow_bubble", c.rainbows);
    setBalance("bomb_bubble", 4);
    progression::Level* level = record(c.attempt);
    engine::LogCapture log;
    std::vector<std::string> leftOut = {"stale"};
    EXPECT_EQ(ledger()->completeLevelGiving(level, kWin, &leftOut), c.allGiven);
    EXPECT_EQ(leftOut, c.leftOut);
    EXPECT_EQ(log.contains(kTag), !c.allGiven);
    if (level) {
        EXPECT_FALSE(level->isRunning());
    }
    // What was given is stored: the next start finds it.
    reopen();
    EXPECT_EQ(ledger()->getItem("coins"), c.coinsAfter);
    EXPECT_EQ(ledger()->getItem("rainbow_bubble"), c.rainbowsAfter);
    EXPECT_EQ(ledger()->getItem("bomb_bubble"), 5) << "the give after a refused one is made";
    const bool won = c.attempt == Attempt::Running;
    EXPECT_EQ(LevelManager::getInstance()->getLevel(1)->isCompleted(), won);
    EXPECT_EQ(LevelManager::getInstance()->getLevel(1)->getTimesCompleted(), won ? 1 : 0);
    EXPECT_FALSE(LevelManager::getInstance()->getLevel(5)->isCompleted());
}

INSTANTIATE_TEST_SUITE_P(
    Limits, WinGiveTest,
    testing::Values(
        GiveCase{"RunningAttempt", Attempt::Running, 0, 0, true, {}, 600, 1},
        GiveCase{"GateClosed", Attempt::GateClosed, 0, 0, true, {}, 600, 1},
        GiveCase{"NoRecord", Attempt::NoRecord, 0, 0, true, {}, 600, 1},
        GiveCase{"RunningCoinsFillTheBalanceToItsLimit",
                 Attempt::Running,
                 INT_MAX - 600,
                 0,
                 true,
                 {},
                 INT_MAX,
                 1},
        GiveCase{"GateClosedCoinsFillTheBalanceToItsLimit",
                 Attempt::GateClosed,
                 INT_MAX - 600,
                 0,
                 true,
                 {},
                 INT_MAX,
                 1},
        GiveCase{"RunningCoinsOnePastTheLimit",
                 Attempt::Running,
                 INT_MAX - 599,
                 0,
                 false,
                 {"coins"},
                 INT_MAX - 599,
                 1},
        GiveCase{"GateClosedCoinsOnePastTheLimit",
                 Attempt::GateClosed,
                 INT_MAX - 599,
                 0,
                 false,
                 {"coins"},
                 INT_MAX - 599,
                 1},
        GiveCase{
            "NoRecordCoinsAtTheLimit", Attempt::NoRecord, INT_MAX, 0, false, {"coins"}, INT_MAX, 1},
        GiveCase{"RunningRainbowsAtTheLimit",
                 Attempt::Running,
                 0,
                 INT_MAX,
                 false,
                 {"rainbow_bubble"},
                 600,
                 INT_MAX},
        GiveCase{"GateClosedRainbowsAtTheLimit",
                 Attempt::GateClosed,
                 0,
                 INT_MAX,
                 false,
                 {"rainbow_bubble"},
                 600,
                 INT_MAX}),
    [](const testing::TestParamInfo<GiveCase>& info) { return std::string(info.param.what); });

// A write of the store that fails refuses the whole commit: no item is given, and the attempt
// is not stored either.
TEST_F(WinCommitTest, AFailedWriteOfTheStoreStoresNothingOfTheWin) {
    for (const Attempt attempt : {Attempt::Running, Attempt::GateClosed, Attempt::NoRecord}) {
        SCOPED_TRACE(static_cast<int>(attempt));
        setBalance("coins", 100);
        setBalance("rainbow_bubble", 2);
        setBalance("bomb_bubble", 0);
        onStoreFile(
            "CREATE TRIGGER refuse BEFORE UPDATE ON balances "
            "WHEN NEW.item_id = 'rainbow_bubble' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        progression::Level* level = record(attempt);
        engine::LogCapture log;
        std::vector<std::string> leftOut;
        EXPECT_FALSE(ledger()->completeLevelGiving(level, kWin, &leftOut));
        EXPECT_EQ(leftOut, (std::vector<std::string>{"coins", "rainbow_bubble", "bomb_bubble"}));
        EXPECT_TRUE(log.contains(kTag));
        onStoreFile("DROP TRIGGER refuse;");
        reopen();
        EXPECT_EQ(ledger()->getItem("coins"), 100);
        EXPECT_EQ(ledger()->getItem("rainbow_bubble"), 2);
        EXPECT_EQ(ledger()->getItem("bomb_bubble"), 0);
        EXPECT_FALSE(LevelManager::getInstance()->getLevel(1)->isCompleted());
        EXPECT_EQ(LevelManager::getInstance()->getLevel(1)->getTimesCompleted(), 0);
    }
}

// Without a store nothing can be given: the win is stored, and the call says the items were not
// given (a results screen then shows no coins).
TEST_F(WinCommitTest, AWinWithoutAStoreIsStoredWithoutItsItems) {
    progression::Level* level = record(Attempt::Running);
    store::StoreController::shutdown();
    engine::LogCapture log;
    std::vector<std::string> leftOut;
    EXPECT_FALSE(ledger()->completeLevelGiving(level, kWin, &leftOut));
    EXPECT_EQ(leftOut, (std::vector<std::string>{"coins", "rainbow_bubble", "bomb_bubble"}));
    EXPECT_TRUE(log.contains("no store to give"));
    EXPECT_TRUE(level->isCompleted());
    EXPECT_TRUE(ledger()->completeLevelGiving(record(Attempt::Running), {{"coins", 0}}))
        << "a win with nothing to give needs no store";
}

}  // namespace
