/*
 * Checks the timing, the end state and the bookkeeping of node actions by stepping the director
 * frame by frame. Most tests put a node on the fixture's scene, run an action on it, advance a
 * number of frames and then read the node's properties or its count of running actions. The
 * expected numbers rest on 60 frames a second, so 0.5 s is 30 frames. Single actions and their
 * combinations come first, then stopping, counting, and nodes that are off the scene or leave it.
 */
#include <functional>
#include <vector>

#include "CoreFixture.h"
#include "engine/actions/Actions.h"

using namespace engine;

using ActionsTest = CoreTest;

// Frames after which a 0.5 s move has arrived, and where it is half way.
TEST_F(ActionsTest, MoveByArrivesOnTheFrameItsDurationEnds) {
    Node* node = addNode();
    node->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    frames(15);
    // 15 of the 30 frames, so half of the 60 units. After 14 more it stands near 58 and still
    // counts as running; the 30th frame both lands it and ends it.
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
    frames(14);
    EXPECT_LT(node->getPositionX(), 60.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceRunsItsCallOnTheFrameTheDelayEnds) {
    Node* node = addNode();
    int calledAtFrame = -1;
    int frame = 0;
    node->runAction(Sequence::create(
        {DelayTime::create(0.5f), CallFunc::create([&] { calledAtFrame = frame; })}));
    // The callback captures frame by reference, so it must be set before the step for the call to
    // record the frame in progress. The loop goes on to 40 so that a late or repeated call would
    // show as a number other than 30.
    for (frame = 1; frame <= 40; ++frame) frames(1);
    EXPECT_EQ(calledAtFrame, 30);
}

TEST_F(ActionsTest, SequenceHandsLeftoverTimeToTheNextAction) {
    Node* node = addNode();
    // Two 0.25 s moves in one 0.5 s frame: both done at once.
    node->runAction(
        Sequence::create({MoveBy::create(0.25f, Vec2(10, 0)), MoveBy::create(0.25f, Vec2(0, 10))}));
    // A single long step instead of frames(). The first move uses 0.25 s of it, and the other 0.25
    // s must reach the second move, or y would stay at 0.
    Director::getInstance()->mainLoop(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10.f);
}

TEST_F(ActionsTest, SpawnEndsWithItsLongestAction) {
    Node* node = addNode();
    // The actions last 12 and 60 frames, so the spawn still runs after 59 and ends on the 60th.
    // With the shorter action listed first, the length cannot simply come from the last frame of
    // the first one.
    node->runAction(Spawn::create({ScaleTo::create(0.2f, 1.3f), ScaleTo::create(1.0f, 3.0f)}));
    frames(59);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverRestartsItsSequence) {
    Node* node = addNode();
    node->runAction(RepeatForever::create(
        Sequence::create({RotateBy::create(2.0f, 180.f), DelayTime::create(4.0f)})));
    // One round is 120 frames of turning and 240 of waiting. The next round turns on from 180
    // degrees, and the rotation is not wrapped: it reads 360, not 0.
    frames(120);
    EXPECT_FLOAT_EQ(node->getRotation(), 180.f);
    frames(240);  // the wait
    EXPECT_FLOAT_EQ(node->getRotation(), 180.f);
    frames(120);
    EXPECT_NEAR(node->getRotation(), 360.f, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, ScaleByFollowedByItsReverseReturnsToTheStart) {
    Node* node = addNode();
    node->setScale(0.8f);
    auto* grow = ScaleBy::create(0.5f, 1.5f);
    // 0.8 * 1.5 = 1.2, and the reverse brings it back to 0.8. The reverse is made before the first
    // action has run, so it cannot depend on the scale the node starts from.
    node->runAction(Sequence::create({grow, grow->reverse()}));
    frames(30);
    EXPECT_NEAR(node->getScale(), 1.2f, 1e-5);
    frames(30);
    EXPECT_NEAR(node->getScale(), 0.8f, 1e-5);
}

TEST_F(ActionsTest, FadeOutEndsTransparent) {
    Node* node = addNode();
    node->runAction(FadeOut::create(0.2f));
    frames(12);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionsTest, StopByTagAndLookUp) {
    Node* node = addNode();
    auto* pulse = RepeatForever::create(ScaleBy::create(0.5f, 1.5f));
    // The tag goes on the outer action, the one handed to the node, and that is the one looked up
    // and stopped.
    pulse->setTag(10);
    node->runAction(pulse);
    EXPECT_TRUE(node->isRunningActionWithTag(10));
    EXPECT_FALSE(node->isRunningActionWithTag(11));
    node->stopActionByTag(10);
    EXPECT_FALSE(node->isRunningActionWithTag(10));
}

// Every way an action ends leaves the node's count right, so that stopping all of a node's actions
// later still finds the ones it runs then (the manager skips nodes it counts none for).
TEST_F(ActionsTest, ANodesActionCountFollowsEveryWayAnActionEnds) {
    // One way for an action to end: a label for the failure trace, and a function that makes it
    // happen to the given node and action.
    struct Ending {
        const char* how;
        std::function<void(Node*, Action*)> end;
    };
    const std::vector<Ending> endings = {
        {"it finished", [this](Node*, Action*) { frames(7); }},
        {"stopped by itself", [](Node* n, Action* a) { n->stopAction(a); }},
        {"stopped by its tag", [](Node* n, Action*) { n->stopActionByTag(7); }},
        {"all of the node's stopped", [](Node* n, Action*) { n->stopAllActions(); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.how);
        Node* node = addNode();
        Node* other = addNode();
        // 10 s is 600 frames, far more than a round steps, so this action keeps running
        // throughout. It shows that ending one node's action leaves another node's count alone.
        other->runAction(MoveBy::create(10.f, Vec2(100, 0)));
        // 0.1 s is 6 frames, so the 7 frames of the first ending are enough to finish it.
        Action* shortMove = MoveBy::create(0.1f, Vec2(10, 0));
        shortMove->setTag(7);
        node->runAction(shortMove);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        ending.end(node, shortMove);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
        // The count has been back at 0, so this action is found by stopAllActions only if the
        // count rises again to 1. A count left too low by the ending would make the manager skip
        // the node.
        node->runAction(MoveBy::create(1.f, Vec2(0, 10)));
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        node->stopAllActions();
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // Read after the stop. A move still running would add 10 * 3 / 60 = 0.5 in the next three
        // frames.
        const float y = node->getPositionY();
        frames(3);
        EXPECT_FLOAT_EQ(node->getPositionY(), y) << "the later action was stopped";
        EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
        other->removeFromParent();
        node->removeFromParent();
    }
}

TEST_F(ActionsTest, ActionsWaitWhileTheirNodeIsOffTheScene) {
    auto* node = Node::create();
    // No parent holds the node yet, so the test keeps its own reference across the frames and
    // gives it up at the end.
    node->retain();
    node->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    // More than the 6 frames the move needs, yet x stays 0. The waiting time is not counted
    // either: after the node joins the scene, the move takes its full 6 frames.
    frames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
    scene->addChild(node);
    frames(6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    node->release();
}

TEST_F(ActionsTest, RemoveSelfInsideASequenceStopsCleanly) {
    Node* node = addNode();
    bool after = false;
    // The delay ends on frame 6, and the call after the removal takes no time, so it would have
    // run well within the 10 frames had the sequence gone on.
    node->runAction(Sequence::create(
        {DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { after = true; })}));
    frames(10);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(after);
}

TEST_F(ActionsTest, EaseInOutKeepsBothEnds) {
    Node* node = addNode();
    node->runAction(EaseInOut::create(MoveTo::create(1.0f, Vec2(100, 0)), 2.f));
    frames(15);
    // A quarter of the time has passed, where a move without easing would stand at 25.
    EXPECT_LT(node->getPositionX(), 25.f);  // slow start
    frames(45);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
}
