// Bodies come and go with their nodes: in the world while the node is in the physics scene, out
// of it (and freed) when the node leaves, also when the node is removed from inside a contact
// callback in the middle of a step.
#include <algorithm>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Puts nodes with bodies into a running physics scene, takes them out again and compares the
// world's body list with the node tree. The later cases do the removing, reparenting or adding
// inside a contact callback, while a step is still running, and look at the result some frames
// afterwards. Deletion shows in a flag written by the node's destructor, leftover references in
// leakedRefs(), which is read last, once pending releases have had time to happen.
class PhysicsLifetime : public PhysicsFixture {
  protected:
    bool inWorld(PhysicsBody* body) const {
        const auto& bodies = world->getBodies();
        return std::find(bodies.begin(), bodies.end(), body) != bodies.end();
    }
};

// A node that tells when it is deleted.
class WatchedNode : public Node {
  public:
    // The flag behind deleted is written from the destructor, so it has to outlive the node.
    static WatchedNode* create(bool* deleted) {
        auto* node = new WatchedNode(deleted);
        node->autorelease();
        return node;
    }
    ~WatchedNode() override { *deleted_ = true; }

  private:
    explicit WatchedNode(bool* deleted) : deleted_(deleted) {}
    bool* deleted_;
};

TEST_F(PhysicsLifetime, BodyIsInTheWorldExactlyWhileItsNodeIsInTheScene) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* node = Node::create();
    PhysicsBody* body = PhysicsBody::createCircle(5.f);
    node->setPhysicsBody(body);
    EXPECT_EQ(body->getNode(), node);
    EXPECT_EQ(body->getWorld(), nullptr) << "not in a scene yet";

    parent->addChild(node);
    EXPECT_TRUE(inWorld(body));
    EXPECT_EQ(body->getWorld(), world);

    // The removal gives up the parent's reference, so this one keeps node, and body through it,
    // alive until the scene holds the node again.
    node->retain();
    node->removeFromParent();
    EXPECT_FALSE(inWorld(body));
    EXPECT_EQ(body->getWorld(), nullptr);

    scene->addChild(node);  // back, elsewhere in the tree
    node->release();
    EXPECT_TRUE(inWorld(body));

    parent->removeFromParent();  // an unrelated branch
    EXPECT_TRUE(inWorld(body));

    PhysicsBody* other = PhysicsBody::createBox(Size(5, 5));
    node->setPhysicsBody(other);
    EXPECT_FALSE(inWorld(body));
    EXPECT_EQ(body->getNode(), nullptr);
    EXPECT_TRUE(inWorld(other));
    node->setPhysicsBody(nullptr);
    EXPECT_TRUE(world->getBodies().empty());
    frames(2);
    EXPECT_EQ(leakedRefs(), 0);
}

TEST_F(PhysicsLifetime, RemovedNodeAndItsBodyAreFreed) {
    bool deleted = false;
    WatchedNode* node = WatchedNode::create(&deleted);
    node->setPhysicsBody(PhysicsBody::createCircle(5.f));
    scene->addChild(node);
    frames(5);
    node->removeFromParent();
    // The body has to be out of the world at once, while the deletion may wait for the next frame.
    EXPECT_TRUE(world->getBodies().empty());
    frames(1);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(leakedRefs(), 0);
}

TEST_F(PhysicsLifetime, ReplacedSceneTakesItsBodiesAlong) {
    for (int i = 0; i < 10; ++i) addFallingCircle(Vec2(100.f + 50 * i, 900));
    addStaticBox(Vec2(540, 300), Size(1000, 20));
    frames(10);
    Scene* next = Scene::createWithPhysics();
    Director::getInstance()->replaceScene(next);
    frames(3);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_EQ(leakedRefs(), 0);
}

// One pass of the test below: the flags pick the nodes the callback removes, and accept is what it
// then returns, so a removal is tried with a rejected contact too.
struct RemovalCase {
    const char* name;
    bool removeBubble, removeFloor, removeListenerNode;
    bool accept;
};

TEST_F(PhysicsLifetime, NodesRemovedInsideTheirContactCallbackLeaveSafely) {
    const std::vector<RemovalCase> cases = {
        {"the bubble, contact accepted", true, false, false, true},
        {"the bubble, contact rejected", true, false, false, false},
        {"both nodes of the contact", true, true, false, true},
        {"the listener's own node and the bubble", true, false, true, true},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        startScene();
        bool bubbleDeleted = false, floorDeleted = false;
        WatchedNode* floor = WatchedNode::create(&floorDeleted);
        PhysicsBody* floorBody = PhysicsBody::createBox(Size(400, 20));
        floorBody->setDynamic(false);
        // This makes the floor ask for contact callbacks. It spans x 340 to 740, so the witness
        // falling at x 900 never meets it and cannot add to begins.
        floorBody->getFirstShape()->setContactTestBitmask(1);
        floor->setPhysicsBody(floorBody);
        floor->setPosition(Vec2(540, 500));
        scene->addChild(floor);
        WatchedNode* bubble = WatchedNode::create(&bubbleDeleted);
        bubble->setPhysicsBody(PhysicsBody::createCircle(20.f));
        bubble->setPosition(Vec2(540, 600));
        scene->addChild(bubble);
        // Another bubble that keeps falling through the same steps.
        Node* witness = addFallingCircle(Vec2(900, 600));
        Node* listenerNode = Node::create();
        scene->addChild(listenerNode);

        int begins = 0;
        addContactListener(
            [&, c](PhysicsContact& contact) {
                ++begins;
                Node* a = contact.getShapeA()->getBody()->getNode();
                Node* b = contact.getShapeB()->getBody()->getNode();
                EXPECT_TRUE((a == bubble && b == floor) || (a == floor && b == bubble));
                if (c.removeBubble) bubble->removeFromParent();
                if (c.removeFloor) floor->removeFromParent();
                if (c.removeListenerNode) listenerNode->removeFromParent();
                return c.accept;
            },
            nullptr, listenerNode);

        frames(60);
        // The bubble's lower edge starts 70 above the floor's top at 510, a fall of about 24 of
        // the 60 frames. Removed at the first contact, the bubble cannot begin a second one.
        EXPECT_EQ(begins, 1);
        EXPECT_TRUE(bubbleDeleted);
        EXPECT_EQ(floorDeleted, c.removeFloor);
        size_t expectedBodies = 1 + (c.removeFloor ? 0 : 1);
        EXPECT_EQ(world->getBodies().size(), expectedBodies);
        // Sixty steps of free fall at 980 come to about 482, so the witness should be near 118,
        // well under 200.
        EXPECT_LT(witness->getPositionY(), 600.f - 400.f) << "the world kept stepping";
        Director::getInstance()->reset();  // the watched nodes go while their flags live
        EXPECT_TRUE(floorDeleted);
    }
    EXPECT_EQ(leakedRefs(), 0);
}

TEST_F(PhysicsLifetime, ManyBodiesRemovedDuringOneStep) {
    addStaticBox(Vec2(540, 500), Size(1000, 20))
        ->getPhysicsBody()
        ->getFirstShape()
        ->setContactTestBitmask(1);
    std::vector<Node*> row;
    // Centres 45 apart with radius 20 leave gaps of 5, so the circles do not touch one another.
    // All start 10 above the floor's top at 510 and land in the same step.
    for (int i = 0; i < 20; ++i) row.push_back(addFallingCircle(Vec2(100.f + 45 * i, 540), 20.f));
    int begins = 0;
    addContactListener([&](PhysicsContact& contact) {
        ++begins;
        for (PhysicsShape* shape : {contact.getShapeA(), contact.getShapeB()}) {
            Node* node = shape->getBody()->getNode();
            // The floor is one of the two shapes in each contact and must stay, so a static body
            // is skipped. The null check covers a body that no longer has a node.
            if (node && node->getPhysicsBody()->isDynamic()) node->removeFromParent();
        }
        return true;
    });
    frames(30);
    EXPECT_EQ(begins, 20);
    EXPECT_EQ(world->getBodies().size(), 1u);
    EXPECT_EQ(leakedRefs(), 0);
}

TEST_F(PhysicsLifetime, NodeMovedToAnotherParentInsideItsCallbackKeepsFalling) {
    Node* floor = addStaticBox(Vec2(540, 500), Size(400, 20));
    floor->getPhysicsBody()->getFirstShape()->setContactTestBitmask(1);
    Node* bubble = addFallingCircle(Vec2(540, 600));
    Node* holder = Node::create();
    holder->setPosition(Vec2(10, 10));
    scene->addChild(holder);
    addContactListener([&](PhysicsContact&) {
        bubble->retain();
        bubble->removeFromParent();
        holder->addChild(bubble);
        bubble->release();
        // Rejecting the contact lets the bubble through; accepted, it would stop on the floor.
        return false;
    });
    frames(60);
    EXPECT_EQ(bubble->getParent(), holder);
    EXPECT_EQ(world->getBodies().size(), 2u);
    EXPECT_LT(bubble->getScenePosition().y, 300.f) << "passed through and kept falling";
}

TEST_F(PhysicsLifetime, BodyAddedInsideACallbackJoinsAfterTheStep) {
    Node* floor = addStaticBox(Vec2(540, 500), Size(400, 20));
    floor->getPhysicsBody()->getFirstShape()->setContactTestBitmask(1);
    addFallingCircle(Vec2(540, 600));
    Node* spawned = nullptr;
    addContactListener([&](PhysicsContact&) {
        // Later contacts must not spawn again, or the count of 3 (floor, first circle, spawned
        // one) would be wrong. At x 100 the new circle is clear of the floor, which starts at 340.
        if (!spawned) spawned = addFallingCircle(Vec2(100, 1000));
        return true;
    });
    frames(60);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(world->getBodies().size(), 3u);
    // A drop of 100 from rest takes 28 steps, so the contact has to come within about the first
    // half of the 60 frames.
    EXPECT_LT(spawned->getPositionY(), 1000.f - 100.f);
}

}  // namespace
}  // namespace physics_test
