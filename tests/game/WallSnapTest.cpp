// The wall rule of snapping: a cell whose centre lies outside the side walls (x below r or above
// W - r) never takes a shot while a cell inside is left, at either wall; on the real level 1 a
// run of shots into the right wall leaves every bubble inside the field.
#include <gtest/gtest.h>

#include <vector>

#include "BoardFixture.h"
#include "game/BoardCore.h"

using engine::Vec2;

namespace {

constexpr float kR = 47.f;
constexpr float kW = 94.f;
const float kRow = 47.f * 1.72f;

struct WallCase {
    const char* what;
    Vec2 hit;
    Vec2 shot;
    std::vector<Vec2> others;  // bubbles around the hit one
    Vec2 expected;
};

TEST(WallSnapTest, CellsOutsideTheWallsDoNotQualify) {
    const Vec2 left(70, 1551), right(1010, 1389);
    const WallCase cases[] = {
        {"left wall, from below left: the lower right, not the lower left at x 23",
         left,
         Vec2(30, 1480),
         {},
         Vec2(117, 1551 - kRow)},
        {"left wall, from the left: the nearest cell inside, the upper right",
         left,
         Vec2(10, 1560),
         {},
         Vec2(117, 1551 + kRow)},
        {"left wall, from above: the upper right",
         left,
         Vec2(20, 1620),
         {},
         Vec2(117, 1551 + kRow)},
        {"right wall, from below right: the lower left, not the lower right at x 1057",
         right,
         Vec2(1050, 1320),
         {},
         Vec2(963, 1389 - kRow)},
        {"right wall, lower left taken: the nearest free cell inside, the left",
         right,
         Vec2(1050, 1320),
         {Vec2(963, 1389 - kRow)},
         Vec2(916, 1389)},
        {"right wall, every cell inside taken: the nearest inside, not a free one outside",
         right,
         Vec2(1050, 1320),
         {Vec2(963, 1389 - kRow), Vec2(916, 1389), Vec2(963, 1389 + kRow)},
         Vec2(963, 1389 - kRow)},
        {"away from the walls nothing changes: the lower right",
         Vec2(540, 1551),
         Vec2(580, 1480),
         {},
         Vec2(587, 1551 - kRow)},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.what);
        BoardCore core;
        const BoardCore::Id hit = core.add(c.hit, 1, kW, kW);
        for (const Vec2& other : c.others) core.add(other, 2, kW, kW);
        const Vec2 cell = core.nearCell(hit, c.shot);
        EXPECT_NEAR(cell.x, c.expected.x, 0.01f);
        EXPECT_NEAR(cell.y, c.expected.y, 0.01f);
        EXPECT_GE(cell.x, kR);
        EXPECT_LE(cell.x, 1080.f - kR);
    }
}

class WallSnapGameTest : public BoardTest {};

TEST_F(WallSnapGameTest, ShotsIntoTheRightWallStayInTheField) {
    // Seeded as kolbaro-sim --seed 1, whose shots into the right wall snap there often.
    engine::random::seedAll(1);
    ASSERT_TRUE(start(1));
    frames(100);  // the tutorial overlay comes at 1.5 s; the first shot takes it away
    int snaps = 0;
    for (int shot = 0; shot < 8 && !board->isGameEnded(); ++shot) {
        ASSERT_TRUE(stepUntilReady());
        ASSERT_TRUE(fire(Vec2(1000, 1120)));
        snaps = record.snaps;
        for (Bubble* b : board->getBubbles()) {
            EXPECT_GE(b->getPositionX(), kR) << "shot " << shot;
            EXPECT_LE(b->getPositionX(), 1080.f - kR) << "shot " << shot;
        }
    }
    EXPECT_GE(snaps, 4);
}

}  // namespace
