// What a won level pays: half its total in coins, rounded down, nothing on the last level; its
// stars by the level's targets.
#include <gtest/gtest.h>

#include "game/LevelData.h"
#include "game/WinReward.h"

namespace {

TEST(WinRewardTest, CoinsAreHalfTheTotalExceptOnTheLastLevel) {
    const struct {
        int total, level, coins;
    } cases[] = {{0, 1, 0},
                 {1, 1, 0},
                 {3, 1, 1},
                 {1501, 1, 750},
                 {4000, LevelData::kLevelCount - 1, 2000},
                 {4000, LevelData::kLevelCount, 0},
                 {-10, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(WinReward::coins(c.total, c.level), c.coins)
            << "total " << c.total << " on level " << c.level;
}

TEST(WinRewardTest, StarsFollowTheLevelsTargets) {
    StarTargets targets;
    targets.scores = {0, 1000, 2000};
    const std::pair<int, int> cases[] = {{0, 1}, {999, 1}, {1000, 2}, {1999, 2}, {2000, 3}};
    for (const auto& [total, stars] : cases)
        EXPECT_EQ(WinReward::stars(total, targets), stars) << total;
}

}  // namespace
