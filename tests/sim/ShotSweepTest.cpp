// The expert's look-ahead on a small board of its own: a pair to pop now on the left, and on the
// right a lone bubble of the shooter's colour that holds a hanging cluster. Alone a shot takes
// the pair; looking one shot further, with a second bubble of that colour to come, the expert
// sets up the drop instead, and that line leaves fewer bubbles after the two shots.
#include <gtest/gtest.h>

#include <vector>

#include "game/BoardCore.h"
#include "hosts/sim/PlayerModel.h"
#include "hosts/sim/ShotSweep.h"

using engine::Vec2;
using sim::Aim;
using sim::PlayerModel;
using sim::ShotSweep;
using sim::Skill;
using sim::Trial;

namespace {

constexpr float kW = 94.f;
const float kRow = 47.f * 1.72f;
const Vec2 kShooter(540.f, 141.f);
constexpr int kRed = 1, kGreen = 2, kBlue = 3;

// The cell of row k (0 at the top), column j, on the grid of the board files.
Vec2 at(int k, int j) {
    return Vec2(60.f + kW * j + (k % 2 ? 47.f : 0.f), 1800.f - kRow * k);
}

//   row 0:        G(2) G(3)                 G(8) G(9)     anchored (an anchor that nothing
//                                                         links falls)
//   row 1:     R(1) R(2)                 R(7)               the pair; the neck
//   row 2:                                  B(8) B(9) B(10)
//   row 3:                                    B(8) B(9)
//   row 4:                                       B(9) B(10)  the cluster, held by the neck alone
BoardCore neckBoard() {
    BoardCore core;
    for (int j : {2, 3, 8, 9}) core.addAnchor(core.add(at(0, j), kGreen, kW, kW));
    core.add(at(1, 1), kRed, kW, kW);
    core.add(at(1, 2), kRed, kW, kW);
    core.add(at(1, 7), kRed, kW, kW);
    for (const auto& [k, j] : {std::pair{2, 8}, {2, 9}, {2, 10}, {3, 8}, {3, 9}, {4, 9}, {4, 10}})
        core.add(at(k, j), kBlue, kW, kW);
    core.arrangeLinkedBubbles();
    return core;
}

// The expert's choice for a red shooter with `held` to come; without the look-ahead when held
// is 0.
Aim expertChoice(const BoardCore& core, const ShotSweep::AimSteps& steps, int held) {
    ShotSweep sweep(core, kShooter, steps);
    PlayerModel expert(Skill::expert(), 1);
    auto trial = [&](double degrees, bool) { return sweep.trial(degrees, kRed); };
    sim::NextShot next;
    if (held) next = [&](double degrees, bool) { return sweep.bestNext(degrees, kRed, held); };
    return expert.choose(trial, false, next);
}

// The board after the shot at the aim and then the best shot of `held`.
BoardCore afterTwoShots(const BoardCore& core, const ShotSweep::AimSteps& steps, double degrees,
                        int held) {
    ShotSweep sweep(core, kShooter, steps);
    const Trial first = sweep.trial(degrees, kRed);
    BoardCore after = core;
    after.snapShot(Vec2(first.x, first.height), kRed, kW, kW);
    ShotSweep next(after, kShooter, steps);
    const Trial second = next.bestShot(held);
    EXPECT_TRUE(second.hit);
    after.snapShot(Vec2(second.x, second.height), held, kW, kW);
    return after;
}

TEST(ShotSweepTest, TheExpertSetsUpADropWhenItsNextBubbleCanTakeIt) {
    const BoardCore core = neckBoard();
    const ShotSweep::AimSteps steps = ShotSweep::directSteps(core);
    ShotSweep sweep(core, kShooter, steps);

    // Alone, a shot pops the pair (and drops nothing).
    const Aim alone = expertChoice(core, steps, 0);
    ASSERT_TRUE(alone.found);
    const Trial pair = sweep.trial(alone.degrees, kRed);
    EXPECT_EQ(pair.popped, 3);
    EXPECT_EQ(pair.dropped, 0);
    EXPECT_LT(pair.x, at(0, 5).x) << "the pair is on the left";

    struct Case {
        const char* name;
        int held;
        bool setsUp;  // the shot joins the neck rather than popping the pair
    };
    const Case cases[] = {
        {"a red bubble next: the neck is set up for it", kRed, true},
        {"a green one next: the pair is popped now", kGreen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Aim planned = expertChoice(core, steps, c.held);
        ASSERT_TRUE(planned.found);
        const Trial shot = sweep.trial(planned.degrees, kRed);
        if (!c.setsUp) {
            EXPECT_EQ(planned.degrees, alone.degrees);
            continue;
        }
        EXPECT_EQ(shot.popped, 0);
        EXPECT_EQ(shot.touching, 1) << "it joins the neck";
        EXPECT_GT(shot.x, at(0, 5).x);
        // The next red bubble pops the neck and the cluster falls with it.
        const std::vector<Trial> next = sweep.bestNext(planned.degrees, kRed, kRed);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0].popped, 3);
        EXPECT_EQ(next[0].dropped, 7);
        // And after two shots that line has left fewer bubbles than the one-shot line.
        const size_t setUp = afterTwoShots(core, steps, planned.degrees, kRed).size();
        const size_t greedy = afterTwoShots(core, steps, alone.degrees, kRed).size();
        // The neck and the cluster are gone; both shots popped with the neck.
        EXPECT_EQ(setUp, core.size() - 1 - 7);
        EXPECT_LT(setUp, greedy);
    }
}

TEST(ShotSweepTest, TheBoardTheLookAheadTriesIsACopy) {
    const BoardCore core = neckBoard();
    const uint64_t hash = core.hash();
    const ShotSweep::AimSteps steps = ShotSweep::directSteps(core);
    ShotSweep sweep(core, kShooter, steps);
    for (int k = -150; k <= 150; k += 10) sweep.bestNext(k * PlayerModel::kAimStep, kRed, kRed);
    EXPECT_EQ(core.hash(), hash);
    EXPECT_EQ(core.size(), 14u);
}

TEST(ShotSweepTest, AShotThatClearsTheBoardLeavesNoNextShot) {
    BoardCore core;
    core.addAnchor(core.add(at(0, 5), kRed, kW, kW));
    core.add(at(1, 5), kRed, kW, kW);
    core.arrangeLinkedBubbles();
    const ShotSweep::AimSteps steps = ShotSweep::directSteps(core);
    ShotSweep sweep(core, kShooter, steps);
    // Straight up: the shot joins the two and the three pop.
    ASSERT_EQ(sweep.trial(0.0, kRed).popped, 3);
    EXPECT_TRUE(sweep.bestNext(0.0, kRed, kGreen).empty());
    // A shot that only joins them leaves a next shot, of the colour held.
    ShotSweep blue(core, kShooter, steps);
    ASSERT_EQ(blue.trial(0.0, kBlue).popped, 0);
    const std::vector<Trial> next = blue.bestNext(0.0, kBlue, kRed);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].popped, 3);
}

TEST(ShotSweepTest, AHeldColourThatLeavesTheBoardIsDrawnAgainFromThoseLeft) {
    // A green pair to pop, and elsewhere a red and a blue bubble side by side: with a green
    // bubble to come after the pop, the next shot is red or blue.
    BoardCore core;
    core.addAnchor(core.add(at(0, 2), kGreen, kW, kW));
    core.add(at(1, 2), kGreen, kW, kW);
    core.addAnchor(core.add(at(0, 7), kRed, kW, kW));
    core.addAnchor(core.add(at(0, 8), kBlue, kW, kW));
    core.arrangeLinkedBubbles();
    const ShotSweep::AimSteps steps = ShotSweep::directSteps(core);
    ShotSweep sweep(core, kShooter, steps);
    double popAim = 1000.0;
    for (int k = -150; k <= 150 && popAim > 999.0; ++k)
        if (sweep.trial(k * PlayerModel::kAimStep, kGreen).popped == 3)
            popAim = k * PlayerModel::kAimStep;
    ASSERT_LT(popAim, 999.0) << "no aim pops the green pair";
    const std::vector<Trial> next = sweep.bestNext(popAim, kGreen, kGreen);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].touching, 1);
    EXPECT_EQ(next[1].touching, 1);
    EXPECT_NE(next[0].x, next[1].x) << "one next shot joins the red bubble, one the blue";
}

}  // namespace
