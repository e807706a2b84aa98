// Star targets: the stars of a won total by the old cut-offs and by a level's own targets, the
// star bar's fill, and the stars the level map reads for a level's best result.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/StarTargets.h"
#include "levels/LevelManager.h"
#include "levels/ProgressSandbox.h"
#include "levels/VorlixLevelAssets.h"
#include "platform/levels/LevelProgress.h"

namespace {

// A win is worth at least one star, so the first target never lowers the result: with 400, 900,
// 2000, a total of 399 still gives 1. The second and third targets are inclusive: 899 gives 1 star
// and 900 gives 2.
TEST(StarTargetsTest, StarsOfAWonTotal) {
    const StarTargets old;
    StarTargets own;
    own.scores = {400, 900, 2000};
    const struct {
        // A reference, so both StarTargets must outlive the table.
        const StarTargets& targets;
        int total;
        int stars;
    } cases[] = {
        {old, 0, 1},    {old, 1500, 1}, {old, 1501, 2},  {old, 2500, 2}, {old, 2501, 3},
        {own, 0, 1},    {own, 399, 1},  {own, 400, 1},   {own, 899, 1},  {own, 900, 2},
        {own, 1999, 2}, {own, 2000, 3}, {own, 90000, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.targets.text() + " total " + std::to_string(c.total));
        EXPECT_EQ(c.targets.stars(c.total), c.stars);
        EXPECT_EQ(LevelManager::getStars(c.total, c.targets), c.stars);
    }
    EXPECT_EQ(LevelManager::getStars(1501), 2) << "the default targets are the old cut-offs";
}

// Each target ends one third of the bar, and the fill is linear in between. For 650: (650 - 400) /
// (900 - 400) is half of the second third, so 1/3 + 1/6 = 0.5. Scores below 0 or past the last
// target are clamped to 0 and 1.
TEST(StarTargetsTest, TargetsReachedAndTheBarsFillAsTheScoreRises) {
    StarTargets own;
    own.scores = {400, 900, 2000};
    const struct {
        int score;
        int reached;
        float fill;
    } cases[] = {{-10, 0, 0.f},      {0, 0, 0.f},    {200, 0, 1.f / 6},
                 {400, 1, 1.f / 3},  {650, 1, 0.5f}, {900, 2, 2.f / 3},
                 {1450, 2, 5.f / 6}, {2000, 3, 1.f}, {5000, 3, 1.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(own.reached(c.score), c.reached);
        EXPECT_FLOAT_EQ(own.fill(c.score), c.fill);
    }
    EXPECT_FLOAT_EQ(StarTargets().fill(0), 1.f / 3) << "the old first target is 0";
}

// The rise must be strict: 5, 5, 9 fails as surely as a falling list.
TEST(StarTargetsTest, OnlyThreeRisingScoresOfZeroOrMoreAreTargets) {
    const struct {
        std::array<int, 3> scores;
        bool valid;
    } cases[] = {{{0, 1501, 2501}, true}, {{0, 1, 2}, true},  {{-1, 1, 2}, false},
                 {{5, 5, 9}, false},      {{5, 9, 9}, false}, {{9, 5, 1}, false}};
    for (const auto& c : cases) EXPECT_EQ(StarTargets::valid(c.scores), c.valid);
}

class BestStarsTest : public ProgressSandbox {
  protected:
    void SetUp() override {
        ProgressSandbox::SetUp();
        // Added after the base SetUp has saved the search paths, so that its TearDown also drops
        // this one.
        engine::FileUtils::getInstance()->addSearchPath(
            std::string(KOLBARO_TEST_FIXTURES) + "/stars", true);
        ASSERT_TRUE(progression::LevelProgress::getInstance()->initialize(
            VorlixLevelAssets::createInitialWorld()));
    }
    // Plays level n once: the score is set between start() and end(true), which ends it as won.
    static void win(int n, double score) {
        progression::Level* level = LevelManager::getInstance()->getLevel(n);
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(level->start());
        level->getSingleScore()->setTempScore(score);
        ASSERT_TRUE(level->end(true));
    }
};

// Level 1's file gives 100, 200, 300; level 2's gives none, so its best of 250 is one star.
TEST_F(BestStarsTest, TheMapsStarsFollowEachLevelsOwnTargets) {
    EXPECT_EQ(LevelManager::getInstance()->getBestStars(1), 0) << "not played yet";
    win(1, 250);
    win(2, 250);
    // 250 passes 100 and 200 but not 300.
    EXPECT_EQ(LevelManager::getInstance()->getBestStars(1), 2);
    EXPECT_EQ(LevelManager::getInstance()->getBestStars(2), 1);
    // Landing exactly on the third target counts, and the better result replaces the stored best.
    win(1, 300);
    EXPECT_EQ(LevelManager::getInstance()->getBestStars(1), 3);
}

}  // namespace
