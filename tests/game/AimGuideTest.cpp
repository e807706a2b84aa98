// The aim guide while a touch is held: its predicted snap cell is the cell the shot then snaps to,
// for straight shots and bank shots off either wall; its dots lie evenly along the traced path in
// the shooter's colour; it hides when the touch ends or is cancelled, in the bottom strip, on the
// swap controls, while a shot flies and once the game has ended.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/ui/Sprite.h"
#include "game/AimGuide.h"

using engine::Vec2;

namespace {

// Drives a live board with synthetic touches and compares what the guide shows with what the board
// then does. Each board test starts a level, steps until the board is ready, holds touch 0
// somewhere and reads the guide's plan, dots and ghost. The plan is checked twice over: against a
// path traced afresh by the board core, and against the cell where the fired shot lands. The
// spacing of the dots is also tested without a board, by handing hand-made paths to the planner.
constexpr float kR = 47.f;

class AimGuideTest : public BoardTest {
  protected:
    const AimGuide* guide() const { return board->getAimGuide(); }
    // The touch begins at a fixed point and then moves, so the aim under test comes from the move.
    // It stays down until a lift or a cancel.
    void hold(const Vec2& at) {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouchBegan(0, Vec2(540, 900));
        events->dispatchTouchMoved(0, at);
    }
    // Ending the touch also fires the shot when the board accepts the aim.
    void lift(const Vec2& at) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(0, at);
    }
};

struct Aim {
    const char* what;
    Vec2 touch;
    int wall;  // the first wall the shot turns at: -1 left, 1 right, 0 none
};

TEST_F(AimGuideTest, PredictedCellIsWhereTheShotSnaps) {
    const Aim aims[] = {
        {"straight up", Vec2(540, 1500), 0},
        {"a little right", Vec2(700, 1500), 0},
        {"bank off the left wall", Vec2(60, 700), -1},
        {"bank off the right wall", Vec2(1020, 700), 1},
        {"low bank off the left wall", Vec2(5, 301.5f), -1},
        {"low bank off the right wall", Vec2(1075, 320), 1},
        {"steep left", Vec2(200, 1700), 0},
    };
    for (const Aim& aim : aims) {
        SCOPED_TRACE(aim.what);
        // Each aim gets a fresh board and an empty record, so the snap counted below belongs to
        // this shot alone.
        engine::Director::getInstance()->reset();
        record = BoardRecord();
        ASSERT_NE(start(2), nullptr);
        ASSERT_TRUE(stepUntilReady());
        hold(aim.touch);
        ASSERT_TRUE(guide()->isShown());
        // Kept as a copy, because the guide hides on lift while the predicted cell is still needed
        // after the flight.
        const AimGuide::Plan plan = guide()->getPlan();
        ASSERT_TRUE(plan.hits);
        EXPECT_TRUE(guide()->getGhost()->isVisible());
        EXPECT_EQ(guide()->getGhost()->getPosition(), plan.cell);

        float step = 0;
        ASSERT_TRUE(board->aimStep(aim.touch, &step));
        const BoardCore::ShotPath path =
            board->getCore().traceShot(board->getCurrentBubble()->getPosition(), step);
        if (aim.wall == 0) {
            EXPECT_TRUE(path.bounces.empty());
        } else {
            ASSERT_FALSE(path.bounces.empty());
            // Bounces hold indexes into the path's points. The shot moves in whole steps, so it
            // turns at or past the limit, seldom on it: from x 540 with a step of 45 it turns at
            // 1035, not 1033.
            const float x = path.points[path.bounces.front()].x;
            EXPECT_TRUE(aim.wall < 0 ? x <= kR : x >= 1080.f - kR) << x;
        }

        lift(aim.touch);
        EXPECT_FALSE(guide()->isShown()) << "the guide goes when the touch ends";
        ASSERT_TRUE(board->isShootingNow());
        // The frame limit keeps a shot that never snaps from hanging the test; the assertion after
        // it then fails.
        for (int i = 0; i < 400 && record.snaps == 0; ++i) frames(1);
        ASSERT_EQ(record.snaps, 1);
        EXPECT_EQ(record.lastSnap, plan.cell);
    }
}

TEST_F(AimGuideTest, DotsLieEvenlyAlongThePathInTheShootersColour) {
    ASSERT_NE(start(2), nullptr);
    ASSERT_TRUE(stepUntilReady());
    const Vec2 touch(60, 700);
    hold(touch);
    ASSERT_TRUE(guide()->isShown());
    const std::vector<engine::Sprite*> dots = guide()->shownDots();
    const AimGuide::Plan plan = guide()->getPlan();
    ASSERT_GE(dots.size(), 10u);
    ASSERT_EQ(dots.size(), plan.dots.size());
    const engine::Color3B colour = AimGuide::colourOf(board->getCurrentBubble()->getBubbleColor());
    const Vec2 from = board->getCurrentBubble()->getPosition();
    EXPECT_NEAR(from.distance(dots.front()->getPosition()), AimGuide::kDotSpacing, 0.5f);
    float step = 0;
    ASSERT_TRUE(board->aimStep(touch, &step));
    // Length of path flown in one frame: the sideways step together with the rise of 45.
    const float perFrame = std::hypot(step, 45.f);
    for (size_t i = 0; i < dots.size(); ++i) {
        EXPECT_EQ(dots[i]->getColor(), colour);
        EXPECT_EQ(dots[i]->getPosition(), plan.dots[i]);
        const Vec2 at = dots[i]->getPosition();
        // A turning point can overshoot the wall limit by up to one step, so the bounds are
        // widened by that much.
        EXPECT_GE(at.x, kR - std::fabs(step)) << i;
        EXPECT_LE(at.x, 1080.f - kR + std::fabs(step)) << i;
        if (i == 0) continue;
        // Along a straight stretch the dots are one spacing apart; across a turn at a wall a
        // little less, as the path folds.
        const float gap = dots[i - 1]->getPosition().distance(at);
        EXPECT_LE(gap, AimGuide::kDotSpacing + 0.5f) << i;
        // A turn folds only the sideways part; the rise between two dots remains. With a spacing
        // of 60 and a step of 60, a frame covers 75 units, so the dots stay at least 60 * 45 / 75
        // = 36 apart.
        EXPECT_GE(gap, AimGuide::kDotSpacing * 45.f / perFrame - 0.5f) << i;
    }
}

struct DotCase {
    const char* what;
    std::vector<Vec2> path;
    std::vector<Vec2> dots;
};

// Distance must carry over from one stretch to the next: in frames of 45, the dot at 60 lies 15
// into the second frame and the one at 120 lies 30 into the third. The cases of 179 and 181
// bracket the exact multiple, where a rounding error could drop the last dot.
TEST(AimGuidePlanTest, APathOfAWholeNumberOfSpacingsEndsWithADotAtItsEnd) {
    const DotCase cases[] = {
        {"180 units in one stretch",
         {Vec2(0, 0), Vec2(0, 180)},
         {Vec2(0, 60), Vec2(0, 120), Vec2(0, 180)}},
        {"180 units in four frames of 45",
         {Vec2(0, 0), Vec2(0, 45), Vec2(0, 90), Vec2(0, 135), Vec2(0, 180)},
         {Vec2(0, 60), Vec2(0, 120), Vec2(0, 180)}},
        {"120 units in two slanted frames of 60",
         {Vec2(0, 0), Vec2(36, 48), Vec2(72, 96)},
         {Vec2(36, 48), Vec2(72, 96)}},
        {"179 units", {Vec2(0, 0), Vec2(0, 179)}, {Vec2(0, 60), Vec2(0, 120)}},
        {"181 units", {Vec2(0, 0), Vec2(0, 181)}, {Vec2(0, 60), Vec2(0, 120), Vec2(0, 180)}},
    };
    for (const DotCase& c : cases) {
        SCOPED_TRACE(c.what);
        BoardCore::ShotPath path;
        path.points = c.path;
        const std::vector<Vec2> dots = AimGuide::plan(path, 60.f).dots;
        ASSERT_EQ(dots.size(), c.dots.size());
        for (size_t i = 0; i < dots.size(); ++i) EXPECT_LT(dots[i].distance(c.dots[i]), 1e-3f) << i;
    }
}

TEST_F(AimGuideTest, HiddenWhereATouchWouldNotFire) {
    ASSERT_NE(start(2), nullptr);
    ASSERT_TRUE(stepUntilReady());
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
    };
    const Vec2 preview = board->getNextBubble()->getPosition();
    // The order matters, as each step starts from the touch the one before it left. No frames run
    // after the lift, so the shot is still in flight when the last step holds again.
    const Step steps[] = {
        {"held above the strip", [&] { hold(Vec2(400, 1400)); }, true},
        {"moved into the bottom strip", [&] { events->dispatchTouchMoved(0, Vec2(400, 150)); },
         false},
        {"back above it", [&] { events->dispatchTouchMoved(0, Vec2(400, 1400)); }, true},
        {"on the strip's top edge", [&] { events->dispatchTouchMoved(0, Vec2(900, 200)); }, true},
        {"a unit below it", [&] { events->dispatchTouchMoved(0, Vec2(900, 199)); }, false},
        {"back above it", [&] { events->dispatchTouchMoved(0, Vec2(400, 1400)); }, true},
        {"held still for a second", [&] { frames(60); }, true},
        {"moved onto the preview", [&] { events->dispatchTouchMoved(0, preview); }, false},
        {"back above it", [&] { events->dispatchTouchMoved(0, Vec2(400, 1400)); }, true},
        {"cancelled", [&] { events->dispatchTouchCancelled(0, Vec2(400, 1400)); }, false},
        {"held again", [&] { hold(Vec2(400, 1400)); }, true},
        {"lifted: the shot flies", [&] { lift(Vec2(400, 1400)); }, false},
        {"held while it flies", [&] { hold(Vec2(700, 1400)); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(guide()->isShown(), step.shown);
        // The dots must vanish with the guide, not just its shown state.
        EXPECT_EQ(!guide()->shownDots().empty(), step.shown);
    }
    // Releases the touch that the last step left down.
    events->dispatchTouchEnded(0, Vec2(700, 1400));
}

TEST_F(AimGuideTest, HiddenOnceTheGameHasEnded) {
    ASSERT_NE(start(908), nullptr);  // one shot
    ASSERT_TRUE(stepUntilReady());
    ASSERT_TRUE(fire(Vec2(540, 1500)));
    // Waits for the only shot to play out, for at most 120 frames.
    for (int i = 0; i < 120 && !board->isGameEnded(); ++i) frames(1);
    ASSERT_TRUE(board->isGameEnded());
    hold(Vec2(540, 1500));
    EXPECT_FALSE(guide()->isShown());
}

}  // namespace
