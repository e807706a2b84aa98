/*
 * Checks when scheduled callbacks run, in whole frames of 1/60 s stepped by frames(). Callbacks
 * count their calls or note the frame number, and the totals are compared exactly, so a timer that
 * is one frame early or late fails.
 */
#include "CoreFixture.h"
#include "engine/core/Scheduler.h"

using namespace engine;

using SchedulerTest = CoreTest;

TEST_F(SchedulerTest, IntervalOfOneSecondFiresEverySixtiethFrame) {
    Node* node = addNode();
    std::vector<int> firedAt;
    int frame = 0;
    node->schedule([&](float) { firedAt.push_back(frame); }, 1.0f, "tick");
    // The callback captures frame by reference, so it records the frame being run. Should rounding
    // leave sixty steps just short of a second, the list would start with 61.
    for (frame = 1; frame <= 180; ++frame) frames(1);
    EXPECT_EQ(firedAt, (std::vector<int>{60, 120, 180}));
}

TEST_F(SchedulerTest, OnceAfterDelayThenNeverAgain) {
    Node* node = addNode();
    std::vector<int> firedAt;
    int frame = 0;
    node->scheduleOnce([&](float) { firedAt.push_back(frame); }, 1.5f, "tutorial");
    // 1.5 s is 90 frames; running to 200 passes 180, where a repeating timer would fire again.
    for (frame = 1; frame <= 200; ++frame) frames(1);
    EXPECT_EQ(firedAt, (std::vector<int>{90}));
}

TEST_F(SchedulerTest, UpdateRunsEveryFrameAndStopsWhenUnscheduled) {
    struct Counter : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    // The pool takes over the creation reference and the scene holds its own, so counter stays
    // valid for the checks.
    auto* counter = new Counter();
    counter->autorelease();
    scene->addChild(counter);
    counter->scheduleUpdate();
    frames(5);
    EXPECT_EQ(counter->updates, 5);
    counter->unscheduleUpdate();
    frames(5);
    EXPECT_EQ(counter->updates, 5);
}

TEST_F(SchedulerTest, CallbackMayUnscheduleItselfAndScheduleAnother) {
    Node* node = addNode();
    int first = 0, second = 0;
    node->schedule(
        [&](float) {
            ++first;
            // The callback goes on using its captures after this, so the scheduler must keep it
            // alive until it returns.
            node->unschedule("first");
            node->schedule([&](float) { ++second; }, 0.f, "second");
        },
        0.f, "first");
    frames(4);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);  // starts on the frame after it was added
}

TEST_F(SchedulerTest, PausedDirectorStopsTimeAndActions) {
    Node* node = addNode();
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 0.f, "each");
    frames(3);
    Director::getInstance()->pause();
    frames(10);
    EXPECT_EQ(fired, 3);
    // Thirteen frames were stepped but only three count.
    EXPECT_NEAR(Director::getInstance()->getGameTime(), 3.0 / 60.0, 1e-6);
    Director::getInstance()->resume();
    frames(2);
    EXPECT_EQ(fired, 5);
}

TEST_F(SchedulerTest, RemovedNodeStopsItsCallbacks) {
    Node* node = addNode();
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 0.f, "each");
    frames(2);
    // The node is not used after this, as the scene may have held its last reference.
    node->removeFromParent();
    frames(5);
    EXPECT_EQ(fired, 2);
}
