/*
 * Checks how LevelManager finds a level, picks the next one and adds up the best scores, over a
 * tree of one inner world with 60 levels. Each test begins with an empty writable directory and a
 * new tree; win() then takes levels through start, score and end to build up progress. The present
 * level ID is shared state that getLevel() and getNextLevel() both change, so the order of calls
 * in a test matters. restart() drops the singletons but leaves the directory, which is how saved
 * progress is put to the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "levels/LevelManager.h"
#include "levels/ProgressSandbox.h"
#include "levels/VorlixLevelAssets.h"
#include "platform/levels/LevelProgress.h"

using progression::Level;
using progression::LevelProgress;
using progression::World;

namespace {

// The game's 60-level tree handed to the package the way start-up does it.
class LevelManagerTest : public ProgressSandbox {
  protected:
    // The base class goes first: it sets the writable directory and resets the package, and a tree
    // handed over before that reset would be lost.
    void SetUp() override {
        ProgressSandbox::SetUp();
        startUp();
    }

    // Tests that call restart() need this again before they look for levels, because the reset
    // package has no tree.
    static void startUp() {
        ASSERT_TRUE(
            LevelProgress::getInstance()->initialize(VorlixLevelAssets::createInitialWorld()));
    }

    static LevelManager* manager() { return LevelManager::getInstance(); }

    // Wins level n (its gate must be open) with the given score.
    static void win(int n, double score) {
        // Looking the level up also makes n the present level, so a test that cares about the
        // present level sets it after its wins.
        Level* level = manager()->getLevel(n);
        ASSERT_NE(level, nullptr);
        // Each gate hangs on the level before it, so a test has to win levels in turn from 1
        // upwards.
        ASSERT_TRUE(level->start()) << "level " << n;
        // The score has to be in place before end(true) closes the game as won; only then does it
        // count in getAllScores().
        level->getSingleScore()->setTempScore(score);
        ASSERT_TRUE(level->end(true));
    }
};

TEST_F(LevelManagerTest, TheWorldTreeHasTheGamesIds) {
    World* top = LevelProgress::getInstance()->getTopWorld();
    ASSERT_EQ(top->getId(), "main_world");
    ASSERT_NE(top->getSingleScore(), nullptr);
    EXPECT_EQ(top->getSingleScore()->getId(), "mainScore_ID");
    EXPECT_EQ(top->getSingleScore()->getName(), "Main Score");
    ASSERT_EQ(top->getInnerWorldCount(), 1);
    World* worldA = top->getInnerWorldAt(0);
    EXPECT_EQ(worldA->getId(), "worldA_ID");
    ASSERT_EQ(worldA->getLevelCount(), 60);

    Level* first = worldA->getLevelAt(0);
    // Score IDs count from 0 while levels count from 1, so level 1 has Level0 and level 60 has
    // Level59.
    EXPECT_EQ(first->getSingleScore()->getId(), "Level0_Score_ID");
    // The first level has no gate, so a new player has a level that can be started.
    EXPECT_EQ(first->getGate(), nullptr);
    struct Case {
        int level;
        const char* score;
        const char* gate;
    };
    // Level 5 sits at index 4, and both its score ID and its gate ID carry a 4. Its gate must
    // point to the level at index 3, which is level 4.
    const Case cases[] = {
        {2, "Level1_Score_ID", "prevLevelCG_worldA_ID_level_1"},
        {5, "Level4_Score_ID", "prevLevelCG_worldA_ID_level_4"},
        {60, "Level59_Score_ID", "prevLevelCG_worldA_ID_level_59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Level* level = worldA->getLevelAt(c.level - 1);
        ASSERT_EQ(level->getScores().size(), 1u);
        EXPECT_EQ(level->getSingleScore()->getId(), c.score);
        EXPECT_EQ(level->getSingleScore()->getName(), "LevelScore");
        EXPECT_TRUE(level->getSingleScore()->isHigherBetter());
        ASSERT_NE(level->getGate(), nullptr);
        EXPECT_EQ(level->getGate()->getId(), c.gate);
        EXPECT_EQ(level->getGate()->getAssociatedWorldId(),
                  worldA->getLevelAt(c.level - 2)->getId());
    }
}

TEST_F(LevelManagerTest, AFreshInstallationStartsAtLevelOne) {
    Level* next = manager()->getNextLevel();
    EXPECT_EQ(next, manager()->getLevel(1));
    EXPECT_EQ(manager()->getPresentLevelID(), 1);
    EXPECT_EQ(manager()->getAllScores(), 0);
    EXPECT_FALSE(manager()->getLevel(2)->canStart());
}

TEST_F(LevelManagerTest, NextLevelAndSumOfBestScores) {
    // Level 3 is won with a score of 0 and still counts as completed: the next level is 5, not 3.
    // The sum is 120 + 80 + 0 + 95 = 295.
    const double best[] = {120, 80, 0, 95};
    for (int n = 1; n <= 4; ++n) win(n, best[n - 1]);
    manager()->setPresentLevelID(9);
    EXPECT_EQ(manager()->getNextLevel(), manager()->getLevel(5));
    manager()->getNextLevel();
    EXPECT_EQ(manager()->getPresentLevelID(), 5);
    EXPECT_EQ(manager()->getAllScores(), 295);
    EXPECT_TRUE(manager()->getLevel(5)->canStart());
    EXPECT_FALSE(manager()->getLevel(6)->canStart());
}

TEST_F(LevelManagerTest, EachAdditionToTheSumIsTruncated) {
    win(1, 10.7);
    win(2, 10.7);
    EXPECT_EQ(manager()->getAllScores(), 20);  // trunc(trunc(10.7) + 10.7), not trunc(21.4)
}

TEST_F(LevelManagerTest, GetLevelSetsThePresentLevel) {
    struct Case {
        int asked;
        bool found;
    };
    const Case cases[] = {{7, true}, {1, true}, {60, true}, {0, false}, {61, false}, {-3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        Level* level = manager()->getLevel(c.asked);
        EXPECT_EQ(level != nullptr, c.found);
        // The present level changes even when nothing is found: asking for 61 returns null and
        // leaves 61 behind.
        EXPECT_EQ(manager()->getPresentLevelID(), c.asked);
        if (level) {
            EXPECT_EQ(level,
                      LevelProgress::getInstance()->getTopWorld()->getInnerWorldAt(0)->getLevelAt(
                          c.asked - 1));
        }
    }
}

TEST_F(LevelManagerTest, WithEveryLevelCompletedThereIsNoNextLevel) {
    for (int n = 1; n <= 60; ++n) win(n, n);
    // With no next level the call must leave the present level alone, so the 42 set here has to
    // survive it.
    manager()->setPresentLevelID(42);
    EXPECT_EQ(manager()->getNextLevel(), nullptr);
    EXPECT_EQ(manager()->getPresentLevelID(), 42);
    // Level n was won with score n, so the sum is 1 + 2 + ... + 60 = 1830.
    EXPECT_EQ(manager()->getAllScores(), 60 * 61 / 2);
}

TEST_F(LevelManagerTest, ProgressAppliesToTheTreeOfTheNextRun) {
    win(1, 300);
    win(2, 200);
    // The writable directory outlives the restart, so the two wins must come back from what was
    // saved there once the new tree is handed over.
    restart();
    startUp();
    // Read before any lookup, since a lookup would set it: a new manager starts at 0, which is no
    // level's number.
    EXPECT_EQ(manager()->getPresentLevelID(), 0);
    EXPECT_EQ(manager()->getNextLevel(), manager()->getLevel(3));
    EXPECT_EQ(manager()->getAllScores(), 500);
}

TEST_F(LevelManagerTest, WithoutTheTreeNothingIsFound) {
    restart();  // the package has no tree until start-up hands it over
    // SetUp() had handed over a tree, and the restart took it away again. The manager must answer
    // with null or 0 instead of following a missing world.
    EXPECT_EQ(manager()->getNextLevel(), nullptr);
    EXPECT_EQ(manager()->getLevel(1), nullptr);
    EXPECT_EQ(manager()->getAllScores(), 0);
}

}  // namespace
