/*
 * Plays level attempts against the progression package and checks what it counts, scores, unlocks
 * and keeps in its SQLite file. The tests reach the package through one shared instance and find
 * levels by id, so a tree has to be handed over before anything is looked up. An attempt runs from
 * start() to end(), and its length comes from a clock that moves only when a test changes it.
 * Calling restart() and then handing over a new tree with the same ids stands for a new process,
 * after which levels are fetched again by id.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "levels/ProgressSandbox.h"
#include "platform/levels/Level.h"
#include "platform/levels/LevelProgress.h"
#include "platform/levels/Score.h"
#include "platform/levels/World.h"
#include "platform/levels/WorldCompletionGate.h"

using progression::Level;
using progression::LevelProgress;
using progression::Score;
using progression::World;
using progression::WorldCompletionGate;

namespace {

// A world "w" of three levels chained by gates, each with one score (the third's lower is better),
// handed to the package, with a clock the test moves by hand.
class ProgressionTest : public ProgressSandbox {
  protected:
    void SetUp() override {
        ProgressSandbox::SetUp();
        handOverTree();
    }

    // Kept apart from SetUp so that a test can call it again after restart(); the ids come out the
    // same each time, which is how stored progress finds its level. Level ids count from 1 but
    // scores and gates from 0: w_level_2 holds score1 and gate1, and gate1 waits for w_level_1.
    void handOverTree() {
        World* top = World::create("top");
        World* world = World::create("w");
        world->generateLevels(3);
        for (int i = 0; i < 3; ++i) {
            Level* level = world->getLevelAt(i);
            level->addScore(Score::create("score" + std::to_string(i), "S", i != 2));
            // The first level gets no gate, so a new player has one level that can be started.
            if (i > 0)
                level->setGate(WorldCompletionGate::create("gate" + std::to_string(i),
                                                           world->getLevelAt(i - 1)->getId()));
        }
        top->addInnerWorld(world);
        ASSERT_TRUE(LevelProgress::getInstance()->initialize(top));
        // The clock reads now_ at each call, so moving now_ between start() and end() sets the
        // length of the attempt.
        LevelProgress::getInstance()->setClock([this] { return now_; });
    }

    Level* level(int i) {
        return LevelProgress::getInstance()->getLevel("w_level_" + std::to_string(i));
    }

    // One attempt of the given length, ended as completed with the given score.
    void win(Level* l, double score, int64_t millis) {
        // The level's gate must be open and no attempt may be running, or start() refuses. A
        // failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(l->start());
        // A lost attempt leaves its running score behind; clearing it makes the stored score
        // exactly the one passed in.
        l->getSingleScore()->setTempScore(0);
        l->getSingleScore()->inc(score);
        // May be negative, to play a clock that is set back during an attempt.
        now_ += millis;
        ASSERT_TRUE(l->end(true));
    }

    int64_t now_ = 1'700'000'000'000;
};

TEST_F(ProgressionTest, TheTreeIsLookedUpById) {
    auto* package = LevelProgress::getInstance();
    World* w = package->getWorld("w");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(package->getTopWorld()->getInnerWorldAt(0), w);
    EXPECT_EQ(package->getTopWorld()->getInnerWorldAt(1), nullptr);
    ASSERT_EQ(w->getLevelCount(), 3);
    // Positions count from 0 and ids from 1, so position 0 is w_level_1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w->getLevelAt(i), level(i + 1));
    EXPECT_EQ(w->getLevelAt(3), nullptr);
    EXPECT_EQ(w->getLevelAt(-1), nullptr);
    EXPECT_EQ(package->getLevel("w"), nullptr);  // a world, not a level
    EXPECT_EQ(package->getWorld("nothing"), nullptr);
    EXPECT_EQ(level(2)->getSingleScore()->getId(), "score1");
}

// Refused calls change no count. Of three accepted or refused starts before the last end, two are
// accepted, so started is 2; only the second attempt is won, so played and completed are both 1.
TEST_F(ProgressionTest, AnAttemptStartsOnceAndEndsOnce) {
    Level* l = level(1);
    EXPECT_FALSE(l->end(true));  // never started
    EXPECT_TRUE(l->start());
    EXPECT_FALSE(l->start());  // already running
    EXPECT_TRUE(l->end(false));
    EXPECT_FALSE(l->end(true));  // already ended
    EXPECT_FALSE(l->isCompleted());
    EXPECT_TRUE(l->start());
    EXPECT_TRUE(l->end(true));
    EXPECT_EQ(l->getTimesStarted(), 2);
    EXPECT_EQ(l->getTimesPlayed(), 1);
    EXPECT_EQ(l->getTimesCompleted(), 1);
    EXPECT_TRUE(l->isCompleted());
}

TEST_F(ProgressionTest, DurationsComeFromCompletedAttempts) {
    Level* l = level(1);
    EXPECT_EQ(l->getFastestDurationMillis(), Level::kNone);
    EXPECT_EQ(l->getSlowestDurationMillis(), Level::kNone);
    win(l, 10, 5000);
    win(l, 10, 3000);
    win(l, 10, 8000);
    // At 100 ms this would become the fastest if lost attempts counted. It raises started to 4 but
    // leaves played at 3.
    ASSERT_TRUE(l->start());  // a short attempt that is lost changes neither
    EXPECT_EQ(l->getLastStartTimeMillis(), now_);
    now_ += 100;
    ASSERT_TRUE(l->end(false));
    EXPECT_EQ(l->getFastestDurationMillis(), 3000);
    EXPECT_EQ(l->getSlowestDurationMillis(), 8000);
    EXPECT_EQ(l->getTimesStarted(), 4);
    EXPECT_EQ(l->getTimesPlayed(), 3);
}

// The end is stamped 4000 ms before the start; the difference of -4000 is stored as 0 and logged,
// so it can't stand as a negative fastest time.
TEST_F(ProgressionTest, AClockThatGoesBackGivesADurationOfZero) {
    Level* l = level(1);
    engine::LogCapture log;
    win(l, 10, -4000);
    EXPECT_EQ(l->getFastestDurationMillis(), 0);
    EXPECT_TRUE(log.contains("clock went back"));
}

TEST_F(ProgressionTest, LatestAndBestScores) {
    struct Case {
        double score;
        double latest;
        double higherBest;  // level 1: higher is better
        double lowerBest;   // level 3: lower is better
    };
    // The scores are won in this order and each row builds on those before it. At 80 the latest
    // drops to 80 while the higher-is-better record stays 100 and the lower-is-better one becomes
    // 80. The last row is not exactly 0.3 as a double, and EXPECT_EQ compares exactly, so a score
    // rounded on its way to storage would fail.
    const Case cases[] = {
        {100, 100, 100, 100},
        {80, 80, 100, 80},
        {100, 100, 100, 80},
        {120, 120, 120, 80},
        {0.1 + 0.2, 0.1 + 0.2, 120, 0.1 + 0.2},  // kept to the last bit
    };
    // The 0 recorded on level 1 does no harm, since the first case's 100 beats it. Level 3 is left
    // unplayed, so its record is still kNone below.
    win(level(2 - 1), 0, 1);  // open the gates up to level 3
    win(level(2), 0, 1);
    Level* higher = level(1);
    Level* lower = level(3);
    EXPECT_EQ(lower->getSingleScore()->getRecord(), Score::kNone);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        win(higher, c.score, 10);
        win(lower, c.score, 10);
        EXPECT_EQ(higher->getSingleScore()->getLatest(), c.latest);
        EXPECT_EQ(higher->getSingleScore()->getRecord(), c.higherBest);
        EXPECT_EQ(lower->getSingleScore()->getRecord(), c.lowerBest);
    }
}

TEST_F(ProgressionTest, TheRunningScoreIsStoredOnlyByAWin) {
    Score* score = level(1)->getSingleScore();
    ASSERT_TRUE(level(1)->start());
    score->setTempScore(0);
    score->inc(40);
    ASSERT_TRUE(level(1)->end(false));
    EXPECT_EQ(score->getTempScore(), 40);  // a lost attempt keeps it, for the continue
    EXPECT_EQ(score->getRecord(), Score::kNone);
    EXPECT_EQ(score->getLatest(), Score::kNone);
    // No setTempScore here: start() leaves the running score alone, so the 40 kept from the lost
    // attempt and the new 15 make 55. The win then puts it back to the start value.
    ASSERT_TRUE(level(1)->start());
    score->inc(15);
    ASSERT_TRUE(level(1)->end(true));
    EXPECT_EQ(score->getRecord(), 55);
    EXPECT_EQ(score->getTempScore(), score->getStartValue());
}

TEST_F(ProgressionTest, AGateOpensWhenTheLevelBeforeIsCompleted) {
    Level* second = level(2);
    EXPECT_FALSE(second->canStart());
    engine::LogCapture log;
    EXPECT_FALSE(second->start());
    EXPECT_TRUE(log.contains("gate gate1 is closed"));
    // The closed gate refuses before the attempt is counted.
    EXPECT_EQ(second->getTimesStarted(), 0);

    ASSERT_TRUE(level(1)->start());
    ASSERT_TRUE(level(1)->end(false));
    EXPECT_FALSE(second->canStart());  // a lost attempt opens nothing
    win(level(1), 5, 1);
    EXPECT_TRUE(second->getGate()->isOpen());
    EXPECT_TRUE(second->start());
    // Level 2 is started but not yet completed, so the gate after it stays closed.
    EXPECT_FALSE(level(3)->canStart());
}

TEST_F(ProgressionTest, ProgressSurvivesARestart) {
    win(level(1), 70, 2500);
    ASSERT_TRUE(level(2)->start());  // running when the process goes away

    restart();
    handOverTree();

    Level* first = level(1);
    EXPECT_TRUE(first->isCompleted());
    EXPECT_EQ(first->getSingleScore()->getRecord(), 70);
    EXPECT_EQ(first->getTimesCompleted(), 1);
    EXPECT_EQ(first->getFastestDurationMillis(), 2500);
    EXPECT_TRUE(level(2)->canStart());
    // The count was stored by start() itself, as no end() ever ran; that the attempt was running
    // is not stored.
    EXPECT_EQ(level(2)->getTimesStarted(), 1);
    EXPECT_FALSE(level(2)->isRunning());  // the attempt in play is gone
    EXPECT_FALSE(level(2)->end(true));
    EXPECT_FALSE(level(2)->isCompleted());
    EXPECT_TRUE(level(2)->start());
}

// A write that fails inside the end of an attempt leaves nothing of that attempt stored.
TEST_F(ProgressionTest, AFailedEndStoresNothing) {
    // Gives the level stored values that the failed attempt could overwrite.
    win(level(1), 30, 1000);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path(LevelProgress::fileName()).c_str(), &db), SQLITE_OK);
    // A trigger belongs to the database file, so one added through this second connection also
    // acts on the package's writes. ABORT undoes only the refused statement, so the checks below
    // also cover whatever else the same end() had written.
    const char* failCompletion =
        "CREATE TRIGGER refuse BEFORE UPDATE ON completion BEGIN SELECT RAISE(ABORT, 'refused'); "
        "END;";
    ASSERT_EQ(sqlite3_exec(db, failCompletion, nullptr, nullptr, nullptr), SQLITE_OK);

    engine::LogCapture log;
    Level* l = level(1);
    ASSERT_TRUE(l->start());
    // 500 would beat the record of 30 and 50 ms the fastest time of 1000, so any part of the
    // attempt that was stored would show.
    l->getSingleScore()->inc(500);
    now_ += 50;
    EXPECT_FALSE(l->end(true));
    EXPECT_TRUE(log.contains("could not be stored"));
    EXPECT_EQ(l->getTimesPlayed(), 1);
    EXPECT_EQ(l->getTimesCompleted(), 1);
    EXPECT_EQ(l->getFastestDurationMillis(), 1000);
    EXPECT_EQ(l->getSingleScore()->getLatest(), 30);
    EXPECT_EQ(l->getSingleScore()->getRecord(), 30);

    ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // The same result is accepted once the trigger is gone. As win() starts a new attempt, this
    // also shows that the failed end left none running.
    win(l, 500, 50);
    EXPECT_EQ(l->getTimesCompleted(), 2);
    EXPECT_EQ(l->getSingleScore()->getRecord(), 500);
}

// A stored count, duration or score is read whole or not at all: trailing text, or a value that
// is not a whole number where one is kept, reads as absent (with a log line), never as its
// leading digits.
TEST_F(ProgressionTest, AStoredValueWithTrailingTextReadsAsAbsent) {
    struct Case {
        const char* stored;
        int64_t started;  // the count read back, 0 when absent
        int64_t fastest;  // the duration read back
        double best;      // the score read back
    };
    const Case cases[] = {
        {"12", 12, 12, 12},
        {"12x", 0, Level::kNone, Score::kNone},
        {"x12", 0, Level::kNone, Score::kNone},
        {"", 0, Level::kNone, Score::kNone},
    };
    // The file is kept from case to case and each one adds a win, so the completed count, which
    // the edit below doesn't touch, climbs from 1 to 4.
    int64_t wins = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.stored + "\"");
        // The win comes first so that there are rows for the UPDATE to change; the edit is made
        // between restart() and the hand-over, so that the new tree meets the changed values.
        win(level(1), 30, 1000);
        restart();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path(LevelProgress::fileName()).c_str(), &db), SQLITE_OK);
        const std::string quoted = std::string("'") + c.stored + "'";
        const std::string change = "UPDATE level_stats SET times_started = " + quoted +
                                   ", fastest_ms = " + quoted +
                                   "; UPDATE score_values SET best = " + quoted + ";";
        EXPECT_EQ(sqlite3_exec(db, change.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        handOverTree();

        // Opened after the hand-over, so the log line has to come from the reads below.
        engine::LogCapture log;
        Level* l = level(1);
        EXPECT_EQ(l->getTimesStarted(), c.started);
        EXPECT_EQ(l->getFastestDurationMillis(), c.fastest);
        EXPECT_EQ(l->getSingleScore()->getRecord(), c.best);
        EXPECT_EQ(log.contains("ignored"), c.started == 0);
        EXPECT_EQ(l->getTimesCompleted(), ++wins) << "the other values read as stored";
    }
}

TEST_F(ProgressionTest, ADamagedFileIsSetAsideAndProgressStartsAgain) {
    win(level(1), 30, 1000);
    restart();
    {
        // The inner block closes the stream, so the whole text is on disk before the hand-over
        // opens the file.
        std::ofstream out(path(LevelProgress::fileName()), std::ios::binary | std::ios::trunc);
        out << "this is not a database, but it is long enough to look like a file header....";
    }
    engine::LogCapture log;
    handOverTree();
    EXPECT_FALSE(level(1)->isCompleted());
    EXPECT_TRUE(log.contains("damaged"));
    // The package can store again after the damage, not merely start up.
    win(level(1), 45, 1000);
    EXPECT_EQ(level(1)->getSingleScore()->getRecord(), 45);
}

TEST_F(ProgressionTest, ARepeatedIdIsIndexedOnce) {
    World* top = World::create("top2");
    World* inner = World::create("inner");
    inner->generateLevels(1);
    top->addInnerWorld(inner);
    // Adding a second world with a used id is not what reports it; initialize() does, and the
    // first world keeps the id. Adding a world to itself is refused at once.
    top->addInnerWorld(World::create("inner"));
    EXPECT_FALSE(top->addInnerWorld(top));
    engine::LogCapture log;
    ASSERT_TRUE(LevelProgress::getInstance()->initialize(top));
    EXPECT_TRUE(log.contains("id inner is used twice"));
    EXPECT_EQ(LevelProgress::getInstance()->getWorld("inner"), inner);
    EXPECT_NE(LevelProgress::getInstance()->getLevel("inner_level_1"), nullptr);
    EXPECT_EQ(LevelProgress::getInstance()->getWorld("w"), nullptr);  // the old tree is replaced
    EXPECT_FALSE(LevelProgress::getInstance()->initialize(nullptr));
}

TEST_F(ProgressionTest, AWorldsCompletionIsStored) {
    World* w = LevelProgress::getInstance()->getWorld("w");
    EXPECT_FALSE(w->isCompleted());
    // Set directly with no level won, so a world's completion is stored in its own right and not
    // worked out from its levels.
    ASSERT_TRUE(w->setCompleted(true));
    restart();
    handOverTree();
    EXPECT_TRUE(LevelProgress::getInstance()->getWorld("w")->isCompleted());
}

}  // namespace
