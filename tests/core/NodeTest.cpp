/*
 * Exercises the scene tree on a live Director: who holds references to nodes, how siblings are
 * ordered and found, how positions pass through parents, and how scenes replace one another. The
 * fixture supplies the running scene, addNode() and frames(n), which steps the Director by n
 * frames. Scene changes are only requested by the calls here and take effect during the next
 * frame, so those tests check the state before and after frames(1).
 */
#include "CoreFixture.h"
#include "engine/base/RefVector.h"
#include "engine/core/Transition.h"

using namespace engine;

using NodeTest = CoreTest;

TEST_F(NodeTest, ChildrenHeldByParentAndReleasedOnRemoval) {
    auto* child = Node::create();
    // Keeps the child readable after its removal. The count goes 1 on creation, 2 here, 3 in
    // addChild, 2 once the pool drops the creation reference, 1 after removal.
    child->retain();
    scene->addChild(child);
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(child->getReferenceCount(), 2u);
    child->removeFromParent();
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
}

TEST_F(NodeTest, ListOfNodesHoldsAReferencePerEntryAcrossTheDrain) {
    long before = Ref::liveCount();
    {
        RefVector<Node> list;
        for (int i = 0; i < 3; ++i) list.pushBack(Node::create());
        // The drain drops the creation references, so the list's own are all that keep the nodes
        // alive; a list that did not retain would be left with dangling pointers.
        AutoreleasePool::getInstance()->clear();
        EXPECT_EQ(Ref::liveCount(), before + 3);
        for (Node* n : list) EXPECT_EQ(n->getReferenceCount(), 1u);
    }
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(NodeTest, EqualZOrdersKeepArrivalOrder) {
    Node* a = addNode();
    auto* b = Node::create();
    scene->addChild(b, -1);
    Node* c = addNode();
    auto* d = Node::create();
    scene->addChild(d, 5);
    std::vector<Node*> expected{b, a, c, d};
    EXPECT_EQ(scene->getChildren(), expected);
    // Takes a from 0 to d's order of 5. The moved node counts as the latest arrival there, so it
    // lands after d.
    a->setLocalZOrder(5);
    expected = {b, c, d, a};
    EXPECT_EQ(scene->getChildren(), expected);
}

TEST_F(NodeTest, LookUpByNameAndTag) {
    auto* node = Node::create();
    scene->addChild(node, 0, "main_node");
    auto* inner = Node::create();
    node->addChild(inner, 0, 7);
    inner->setName("bubble_1");
    EXPECT_EQ(scene->getChildByName("main_node"), node);
    EXPECT_EQ(node->getChildByTag(7), inner);
    // A look-up by name sees direct children only; inner is a grandchild of the scene, so only the
    // descendant search finds it.
    EXPECT_EQ(scene->getChildByName("bubble_1"), nullptr);
    EXPECT_EQ(scene->findDescendantByName("bubble_1"), inner);
}

TEST_F(NodeTest, BoundingBoxFollowsAnchorAndScale) {
    Node* node = addNode();
    node->setContentSize(Size(94, 94));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 200);
    Rect box = node->getBoundingBox();
    // The anchor sits in the middle, 47 from each edge: 100 - 47 = 53 and 200 + 47 = 247. Scaling
    // by 2 grows the box about the anchor, giving 100 - 94 = 6.
    EXPECT_FLOAT_EQ(box.getMinX(), 53.f);
    EXPECT_FLOAT_EQ(box.getMaxY(), 247.f);
    node->setScale(2.f);
    box = node->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 6.f);
    EXPECT_FLOAT_EQ(box.size.width, 188.f);
}

TEST_F(NodeTest, SpaceConversionUnderAMovingParent) {
    Node* board = addNode();
    board->setPosition(0, -94);
    auto* bubble = Node::create();
    board->addChild(bubble);
    bubble->setPosition(540, 1500);
    EXPECT_EQ(bubble->getScenePosition(), Vec2(540, 1406));
    board->setPosition(0, 94);
    // Only the parent moved, yet the child's scene position must follow: 1500 + 94 = 1594.
    EXPECT_EQ(bubble->getScenePosition(), Vec2(540, 1594));
    EXPECT_EQ(board->convertToNodeSpace(Vec2(540, 1594)), Vec2(540, 1500));
}

TEST_F(NodeTest, SceneToNodeConversionFollowsEveryChangeAbove) {
    Node* board = addNode();
    auto* row = Node::create();
    board->addChild(row);
    row->setPosition(10, 0);
    EXPECT_EQ(row->convertToNodeSpace(Vec2(110, 50)), Vec2(100, 50));
    board->setPosition(0, -50);  // a change above
    // The first conversion comes before the changes on purpose: a transform remembered from it
    // would be stale here. Undoing the board's -50 gives y = 100, and the row's later scale of 2
    // halves (100, 100) to (50, 50).
    EXPECT_EQ(row->convertToNodeSpace(Vec2(110, 50)), Vec2(100, 100));
    row->setScale(2.f);  // its own
    EXPECT_EQ(row->convertToNodeSpace(Vec2(110, 50)), Vec2(50, 50));
}

TEST_F(NodeTest, RotationIsClockwise) {
    Node* parent = addNode();
    parent->setRotation(90.f);
    // A quarter turn clockwise takes the upward (0, 10) to the right, (10, 0); the opposite
    // direction would give x = -10.
    Vec2 p = parent->convertToWorldSpace(Vec2(0, 10));
    EXPECT_NEAR(p.x, 10.f, 1e-4);
    EXPECT_NEAR(p.y, 0.f, 1e-4);
}

TEST_F(NodeTest, ReplacedSceneIsCleanedUpAtTheEndOfTheFrame) {
    Node* node = addNode();
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 0.f, "each");
    auto* next = Scene::create();
    Director::getInstance()->replaceScene(next);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
    frames(1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    frames(3);
    // The one call comes from the frame that ended with the swap; the three later frames add none.
    EXPECT_EQ(fired, 1);
}

TEST_F(NodeTest, PushedSceneComesBackRunningAfterPop) {
    Node* node = addNode();
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 0.f, "each");
    Director::getInstance()->pushScene(Scene::create());
    frames(1);
    EXPECT_FALSE(node->isRunning());
    frames(3);
    EXPECT_EQ(fired, 1);
    Director::getInstance()->popScene();
    frames(1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
    EXPECT_TRUE(node->isRunning());
    frames(2);
    // One call before the push took effect plus two after the return; the frame that performs the
    // pop adds none.
    EXPECT_EQ(fired, 3);
}

TEST_F(NodeTest, FadeShowsTheOutgoingSceneThenTheIncomingOne) {
    RefPtr<Scene> outgoing(scene);  // the fade releases it when it ends
    auto* next = Scene::create();
    int nextFired = 0;
    auto* marker = Node::create();
    next->addChild(marker);
    marker->schedule([&](float) { ++nextFired; }, 0.f, "each");
    auto* fade = TransitionFade::create(0.5f, next);
    Director::getInstance()->replaceScene(fade);
    frames(1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), fade);
    EXPECT_EQ(fade->getOutScene(), scene);
    EXPECT_EQ(fade->getVisibleScene(), scene);
    // At 60 frames a second the fade lasts 30 frames. These 20 pass its midpoint, so the incoming
    // scene shows; the next 10 complete it.
    frames(20);
    EXPECT_EQ(fade->getVisibleScene(), next);
    EXPECT_GT(nextFired, 0);  // the incoming scene runs during the fade
    frames(10);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_FALSE(outgoing->isRunning());
}
