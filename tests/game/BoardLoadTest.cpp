// The board core's level set-up and clock without a scene: a level's board laid out from plain
// points (one colour drawn per slot, rounded places, anchors and electric bubbles by their
// points, fruits and their codes), the countdown of a timed game, and the last shot's loading.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "game/BoardCore.h"

using engine::Vec2;
using Kind = BoardEvent::Kind;

namespace {

// A core whose draws give 0, 1, 2, ... in turn, so each slot's colour names its draw.
BoardCore countingCore(int colors) {
    BoardCore core;
    core.startGame(10, colors, false);
    auto next = std::make_shared<long>(0);
    core.setDraw([next] { return (*next)++; });
    return core;
}

TEST(BoardLoadTest, EverySlotTakesADrawAndBubblesStandOnTheirPointsRoundedUp) {
    BoardCore core = countingCore(3);
    BoardCore::BoardLayout layout;
    layout.bubbles = {Vec2(100.2f, 1800.f), std::nullopt, Vec2(200.f, 1700.5f),
                      Vec2(300.f, 1600.f)};
    // The first bubble stands on two base points (two anchor entries), the last on one.
    layout.basePoints = {Vec2(101, 1800), Vec2(101, 1800), Vec2(300, 1600), Vec2(5, 5)};
    layout.electricPoints = {Vec2(200, 1701)};
    layout.electricLevel = true;
    const std::vector<BoardCore::LaidBubble> laid = core.layOutBoard(layout);
    ASSERT_EQ(laid.size(), 3u);
    const struct {
        int slot;
        Vec2 position;
        int code;
        bool electric;
        int anchors;
    } expected[] = {{1, Vec2(101, 1800), 1, false, 2},
                    {3, Vec2(200, 1701), 3, true, 0},
                    {4, Vec2(300, 1600), 1, false, 1}};
    for (size_t i = 0; i < laid.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(laid[i].fruit);
        EXPECT_EQ(laid[i].slot, expected[i].slot);
        EXPECT_EQ(laid[i].position, expected[i].position);
        // Draws 0, 1, 2, 3 over three colours: the missing slot 2 took draw 1.
        EXPECT_EQ(laid[i].code, expected[i].code);
        EXPECT_EQ(laid[i].electric, expected[i].electric);
        EXPECT_EQ(laid[i].anchorEntries, expected[i].anchors);
    }
    EXPECT_EQ(core.size(), 0u) << "laying out adds nothing to the board";
}

TEST(BoardLoadTest, ElectricPointsCountOnlyOnAnElectricLevel) {
    BoardCore core = countingCore(2);
    BoardCore::BoardLayout layout;
    layout.bubbles = {Vec2(200, 1700)};
    layout.electricPoints = {Vec2(200, 1700)};
    ASSERT_EQ(core.layOutBoard(layout).size(), 1u);
    EXPECT_FALSE(core.layOutBoard(layout)[0].electric);
}

TEST(BoardLoadTest, OnAFruitLevelTheBasePointsAreTheFruitsCodesAndTheFirstFruitAnchors) {
    BoardCore core = countingCore(2);
    BoardCore::BoardLayout layout;
    layout.fruitLevel = true;
    layout.bubbles = {Vec2(100, 1800)};
    layout.fruits = {Vec2(540.5f, 1850.f), std::nullopt, Vec2(300, 1850), Vec2(400, 1850)};
    // Bubbles never anchor on a fruit level, even on a base point; the fourth fruit has no code.
    layout.basePoints = {Vec2(21, 0), Vec2(22, 0), Vec2(100, 1800)};
    const std::vector<BoardCore::LaidBubble> laid = core.layOutBoard(layout);
    ASSERT_EQ(laid.size(), 4u);
    EXPECT_FALSE(laid[0].fruit);
    EXPECT_EQ(laid[0].anchorEntries, 0);
    const struct {
        int slot;
        Vec2 position;
        int code;
        int anchors;
    } fruits[] = {
        {1, Vec2(540.5f, 1850.f), 21, 1}, {3, Vec2(300, 1850), 100, 0}, {4, Vec2(400, 1850), 0, 0}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const BoardCore::LaidBubble& fruit = laid[i + 1];
        EXPECT_TRUE(fruit.fruit);
        EXPECT_EQ(fruit.slot, fruits[i].slot);
        EXPECT_EQ(fruit.position, fruits[i].position) << "a fruit's place is not rounded";
        EXPECT_EQ(fruit.code, fruits[i].code);
        EXPECT_EQ(fruit.anchorEntries, fruits[i].anchors);
    }
}

TEST(BoardLoadTest, TheClockTicksOnceASecondFromTheLevelsTimeAndRunsOutTheSecondAfterZero) {
    BoardCore core;
    core.startGame(10, 2, true);
    core.startClock(2, 0.3);
    // (game time, a second passed, ticks so far, time up)
    const struct {
        double now;
        bool passed;
        std::vector<int> ticks;
        bool up;
    } steps[] = {{0.9, false, {}, false},       {1.0, true, {2}, false},
                 {1.99, false, {2}, false},     {2.0, true, {2, 1}, false},
                 {3.5, true, {2, 1, 0}, false}, {4.0, true, {2, 1, 0}, true}};
    std::vector<int> ticks;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.now);
        EXPECT_EQ(core.advanceClock(step.now), step.passed);
        for (const BoardEvent& e : core.takeEvents())
            if (e.kind == Kind::Tick) ticks.push_back(e.value);
        EXPECT_EQ(ticks, step.ticks);
        EXPECT_EQ(core.timeUp(), step.up);
    }
    EXPECT_EQ(core.timeLeft(), -1);
}

TEST(BoardLoadTest, AGameWithoutAClockNeverTicks) {
    BoardCore core;
    core.startGame(10, 2, false);
    EXPECT_FALSE(core.advanceClock(5.0));
    EXPECT_TRUE(core.takeEvents().empty());
    EXPECT_FALSE(core.timeUp());
}

TEST(BoardLoadTest, TheTimeRunningOutEndsTheGameAsTimeUp) {
    BoardCore core;
    core.startGame(10, 2, true);
    const BoardCore::Id id = core.add(Vec2(540, 1800), 1, 94, 94);
    core.addAnchor(id);
    core.startClock(0, 0.0);
    core.advanceClock(1.0);
    EXPECT_EQ(core.checkEnd([] { return true; }).happened, BoardCore::End::None);
    core.advanceClock(2.0);
    EXPECT_EQ(core.checkEnd([] { return true; }).happened, BoardCore::End::TimeUp);
}

TEST(BoardLoadTest, OnlyAShotWithAnotherAfterItLeavesAShooterToLoad) {
    const std::pair<int, bool> cases[] = {{3, true}, {2, true}, {1, false}, {0, false}};
    for (const auto& [shots, leaves] : cases) {
        BoardCore core;
        core.startGame(shots, 2, false);
        EXPECT_EQ(core.shotLeavesAShooter(), leaves) << shots;
    }
}

}  // namespace
