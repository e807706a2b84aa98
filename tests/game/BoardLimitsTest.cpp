// The board core's rules on their limits, each case on the limit and one beside it: the wall turn
// of a shot standing exactly a radius from a side wall, the top reached exactly, the rainbow's
// reach of exactly 3.5 shot widths, and the fall points of the highest ordinary colour against
// the first special code.
#include <gtest/gtest.h>

#include <vector>

#include "game/BoardCore.h"

using engine::Vec2;
using Kind = BoardEvent::Kind;

namespace {

constexpr float kW = 94.f;  // a bubble's width and height
const float kRow = 47.f * 1.72f;

struct WallCase {
    const char* what;
    float fromX;
    float stepX;
    size_t turnAt;  // the point of the first turn
    float turnX;    // where the shot stands there
};

TEST(BoardLimitsTest, AShotTurnsWhereItStandsExactlyARadiusFromASideWall) {
    const BoardCore empty;
    const WallCase cases[] = {
        {"reaches x = r at frame 29", 540.f, -17.f, 29, 47.f},
        {"one unit short of r at frame 29", 541.f, -17.f, 30, 31.f},
        {"reaches x = W - r at frame 29", 540.f, 17.f, 29, 1033.f},
        {"one unit short of W - r at frame 29", 539.f, 17.f, 30, 1049.f},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.what);
        const BoardCore::ShotPath path = empty.traceShot(Vec2(c.fromX, 141), c.stepX);
        ASSERT_FALSE(path.bounces.empty());
        EXPECT_EQ(path.bounces.front(), c.turnAt);
        ASSERT_GT(path.points.size(), c.turnAt + 1);
        EXPECT_EQ(path.points[c.turnAt].x, c.turnX);
        EXPECT_EQ(path.points[c.turnAt + 1].x, c.turnX - c.stepX) << "the step is turned there";
    }
}

TEST(BoardLimitsTest, AShotEndsAtTheFrameItReachesTheTopExactly) {
    // The top is the field's height and a radius: 1967, reached exactly from 167 in 40 frames
    // and passed from 166 in 41.
    const BoardCore empty;
    for (const float fromY : {167.f, 166.f}) {
        SCOPED_TRACE(fromY);
        const BoardCore::ShotPath path = empty.traceShot(Vec2(540, fromY), 0.f);
        ASSERT_TRUE(path.reachedTop());
        EXPECT_EQ(path.points.size(), fromY == 167.f ? 41u : 42u);
        EXPECT_GE(path.points.back().y, 1967.f);
        EXPECT_LT(path.points[path.points.size() - 2].y, 1967.f);
    }
}

struct ReachCase {
    float dx, dy;  // from where the rainbow touches the board
    bool recoloured;
};

TEST(BoardLimitsTest, TheRainbowRecoloursExactlyToThreeAndAHalfShotWidths) {
    // A shot rising straight up from (540, 141) touches the bubble at (540, 1100) at (540, 1041);
    // 3.5 widths of the 94-unit shot are 329 units.
    const Vec2 touch(540, 1041);
    const ReachCase cases[] = {
        {329.f, 0.f, true},   {-329.f, 0.f, true},  {0.f, 329.f, true},
        {329.5f, 0.f, false}, {-330.f, 0.f, false}, {0.f, 329.5f, false},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        BoardCore core;
        core.startGame(10, 3, false);
        const BoardCore::Id target = core.add(Vec2(540, 1100), 1, kW, kW);
        core.addAnchor(target);
        const BoardCore::Id probe = core.add(touch + Vec2(c.dx, c.dy), 2, kW, kW);
        core.arrangeLinkedBubbles();
        core.setDraw([] { return 2L; });  // the colour drawn is 3
        core.createNewMoving();
        ASSERT_TRUE(core.armPowerUp(PowerUp::Rainbow));
        const BoardCore::ShotPath& path = core.fire(Vec2(540, 141), 0.f, kW, kW);
        ASSERT_EQ(path.hit, target);
        ASSERT_EQ(path.points.back(), touch);
        core.takeEvents();
        EXPECT_FALSE(core.resolveFlight());
        std::vector<BoardCore::Id> recoloured;
        for (const BoardEvent& e : core.takeEvents())
            if (e.kind == Kind::Recolor) recoloured.push_back(e.id);
        EXPECT_EQ(recoloured, c.recoloured ? (std::vector<BoardCore::Id>{probe, target})
                                           : std::vector<BoardCore::Id>{target});
        EXPECT_EQ(core.cell(probe).code == 2, !c.recoloured);
    }
}

struct FallCase {
    int code;  // of the bubble that falls
    int points;
};

TEST(BoardLimitsTest, TheHighestOrdinaryColourFallsForFivePointsTheFirstSpecialCodeForAHundred) {
    for (const FallCase& c : {FallCase{3, 5}, FallCase{10, 5}, FallCase{11, 100}}) {
        SCOPED_TRACE(c.code);
        // An anchored row of colour 2, two of colour 1 under it, and the falling bubble hanging
        // on the two only.
        BoardCore core;
        for (float x : {100.f, 194.f, 288.f, 382.f})
            core.addAnchor(core.add(Vec2(x, 1800), 2, kW, kW));
        core.add(Vec2(147, 1800 - kRow), 1, kW, kW);
        core.add(Vec2(241, 1800 - kRow), 1, kW, kW);
        const BoardCore::Id hanging = core.add(Vec2(194, 1800 - 2 * kRow), c.code, kW, kW);
        core.arrangeLinkedBubbles();
        const BoardCore::ShotOutcome outcome = core.snapShot(Vec2(335, 1800 - kRow), 1, kW, kW);
        ASSERT_EQ(outcome.popped.size(), 3u);
        ASSERT_EQ(outcome.fallen, std::vector<BoardCore::Id>{hanging});
        // Three pops of 10 and the group's bonus of 15, then the fall.
        EXPECT_EQ(core.score(), 3 * 10 + 15 + c.points);
    }
}

}  // namespace
