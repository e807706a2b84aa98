// Bodies live in scene space: a dynamic body keeps its course when its node's parent moves, turns
// or scales, and the node is given the body's place converted into the parent's space; code that
// moves the node itself moves the body; a static body follows its node wherever the parent goes.
#include <algorithm>
#include <functional>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class PhysicsSceneSpace : public PhysicsFixture {};

struct ParentMove {
    const char* name;
    Vec2 shiftPerFrame;
    float turnPerFrame;
};

TEST_F(PhysicsSceneSpace, DynamicBodyKeepsItsSceneCourseWhileTheParentMoves) {
    const std::vector<ParentMove> moves = {
        {"parent slides", {25, -10}, 0},
        {"parent turns", {0, 0}, 7},
        {"parent slides and turns", {-15, 30}, -4},
    };
    for (const ParentMove& move : moves) {
        SCOPED_TRACE(move.name);
        startScene();
        // The same launch once at the scene's root and once inside a moving parent.
        Node* reference = addFallingCircle(Vec2(500, 1200));
        reference->getPhysicsBody()->setVelocity(Vec2(80, 300));
        Node* parent = Node::create();
        parent->setPosition(Vec2(100, 200));
        scene->addChild(parent);
        Node* child = addBodyNode(PhysicsBody::createCircle(20.f), Vec2(400, 1000), parent);
        child->getPhysicsBody()->setVelocity(Vec2(80, 300));
        reference->getPhysicsBody()->getFirstShape()->setCollisionBitmask(0);  // no contact
        child->getPhysicsBody()->getFirstShape()->setCollisionBitmask(0);

        for (int frame = 0; frame < 60; ++frame) {
            parent->setPosition(parent->getPosition() + move.shiftPerFrame);
            parent->setRotation(parent->getRotation() + move.turnPerFrame);
            frames(1);
            Vec2 scenePosition = child->getScenePosition();
            ASSERT_NEAR(scenePosition.x, reference->getPositionX(), 0.05f) << "frame " << frame;
            ASSERT_NEAR(scenePosition.y, reference->getPositionY(), 0.05f) << "frame " << frame;
            ASSERT_NEAR(child->getRotation() + parent->getRotation(), 0.f, 1e-3f)
                << "upright in the scene, frame " << frame;
        }
    }
}

TEST_F(PhysicsSceneSpace, MovingTheNodeItselfMovesTheBody) {
    world->setGravity(Vec2());
    Node* parent = Node::create();
    parent->setPosition(Vec2(50, 50));
    scene->addChild(parent);
    Node* child = addBodyNode(PhysicsBody::createCircle(10.f), Vec2(100, 100), parent);
    child->getPhysicsBody()->setVelocity(Vec2(60, 0));
    frames(10);
    child->setPosition(Vec2(300, 400));
    child->setRotation(45.f);
    frames(1);
    // The body jumped to the node's new place and carried on from there with its velocity.
    EXPECT_NEAR(child->getPositionX(), 300 + 1.f, 1e-3f);
    EXPECT_NEAR(child->getPositionY(), 400, 1e-3f);
    EXPECT_NEAR(child->getPhysicsBody()->getPosition().x, 351.f, 1e-3f);
    EXPECT_NEAR(child->getPhysicsBody()->getRotation(), 45.f, 1e-3f);
    EXPECT_EQ(child->getRotation(), 45.f);
}

TEST_F(PhysicsSceneSpace, StaticBodyFollowsItsMovingParent) {
    Node* parent = Node::create();
    scene->addChild(parent);
    PhysicsBody* shelfBody = PhysicsBody::createBox(Size(100, 20));
    shelfBody->setDynamic(false);
    Node* shelf = addBodyNode(shelfBody, Vec2(200, 500), parent);
    Node* overOldPlace = addFallingCircle(Vec2(200, 700), 10.f);
    Node* overNewPlace = addFallingCircle(Vec2(800, 700), 10.f);
    parent->setPosition(Vec2(600, 0));
    frames(90);
    EXPECT_EQ(shelfBody->getPosition(), shelf->getScenePosition());
    EXPECT_EQ(shelf->getPosition(), Vec2(200, 500)) << "the world never moves a static node";
    EXPECT_LT(overOldPlace->getPositionY(), 300.f);
    EXPECT_NEAR(overNewPlace->getPositionY(), 510 + 10, 1.5f);
}

TEST_F(PhysicsSceneSpace, BodyEntersAtTheNodesScenePlace) {
    Node* parent = Node::create();
    parent->setPosition(Vec2(300, 200));
    parent->setRotation(90.f);
    scene->addChild(parent);
    Node* child = Node::create();
    child->setPosition(Vec2(100, 0));
    child->setPhysicsBody(PhysicsBody::createCircle(5.f));
    parent->addChild(child);
    // Clockwise quarter turn: the child's x axis points down in the scene.
    EXPECT_NEAR(child->getPhysicsBody()->getPosition().x, 300.f, 1e-3f);
    EXPECT_NEAR(child->getPhysicsBody()->getPosition().y, 100.f, 1e-3f);
    EXPECT_NEAR(child->getPhysicsBody()->getRotation(), 90.f, 1e-3f);
}

bool holds(const std::vector<PhysicsShape*>& shapes, const PhysicsShape* shape) {
    return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
}

// How a shape comes into the space: each case returns the new shape, and its node stands away
// from the origin (under a moved, turned parent), with no step run since.
struct ShapeEntry {
    const char* name;
    std::function<PhysicsShape*(Scene*, Node* parent, Node* child)> enter;
};

TEST_F(PhysicsSceneSpace, ShapesEnterTheSpaceWhereTheirNodeStands) {
    const std::vector<ShapeEntry> entries = {
        {"node with its body added under the parent",
         [](Scene*, Node* parent, Node* child) {
             child->setPhysicsBody(PhysicsBody::createCircle(10.f));
             parent->addChild(child);
             return child->getPhysicsBody()->getFirstShape();
         }},
        {"static body added under the parent",
         [](Scene*, Node* parent, Node* child) {
             PhysicsBody* body = PhysicsBody::createBox(Size(20, 20));
             body->setDynamic(false);
             child->setPhysicsBody(body);
             parent->addChild(child);
             return body->getFirstShape();
         }},
        {"body set on a node already in the scene",
         [](Scene*, Node* parent, Node* child) {
             parent->addChild(child);
             child->setPhysicsBody(PhysicsBody::createCircle(10.f));
             return child->getPhysicsBody()->getFirstShape();
         }},
        {"shape added to a body whose node moved since the last step",
         [](Scene*, Node* parent, Node* child) {
             child->setPhysicsBody(PhysicsBody::create());
             Vec2 target = child->getPosition();
             child->setPosition(Vec2());
             parent->addChild(child);
             Director::getInstance()->mainLoop(1.f / 60.f);
             child->setPosition(target);
             return child->getPhysicsBody()->addShape(PhysicsShape::createCircle(10.f));
         }},
    };
    for (const ShapeEntry& entry : entries) {
        SCOPED_TRACE(entry.name);
        startScene();
        world->setGravity(Vec2());
        Node* parent = Node::create();
        parent->setPosition(Vec2(400, 600));
        parent->setRotation(30.f);
        scene->addChild(parent);
        Node* child = Node::create();
        child->setPosition(Vec2(150, 0));
        PhysicsShape* shape = entry.enter(scene, parent, child);
        ASSERT_NE(shape, nullptr);
        Vec2 stands = child->getScenePosition();
        ASSERT_GT(stands.length(), 300.f);
        EXPECT_TRUE(holds(world->getShapesAt(stands), shape)) << "found where the node stands";
        EXPECT_FALSE(holds(world->getShapesAt(Vec2()), shape)) << "not at the origin";
    }
}

// Bodies added during a batch enter the space when the outermost batch closes, where their nodes
// stand then; one removed meanwhile never enters, and none is lost however many there are.
TEST_F(PhysicsSceneSpace, BatchedBodiesEnterTheSpaceWhenTheBatchCloses) {
    world->setGravity(Vec2());
    std::vector<Node*> nodes;
    Node* removed = nullptr;
    {
        PhysicsWorld::Batch outer(world);
        {
            PhysicsWorld::Batch inner(world);
            for (int i = 0; i < 13; ++i)
                nodes.push_back(addFallingCircle(Vec2(50.f + 60.f * static_cast<float>(i), 300)));
            removed = addFallingCircle(Vec2(500, 800));
        }
        PhysicsShape* first = nodes[0]->getPhysicsBody()->getFirstShape();
        EXPECT_FALSE(holds(world->getShapesAt(Vec2(50, 300)), first)) << "inner batch closed";
        EXPECT_EQ(world->getBodies().size(), 14u) << "in the world at once, in the space later";
        nodes[0]->setPosition(Vec2(50, 500));  // moved before the batch closes
        PhysicsShape* gone = removed->getPhysicsBody()->getFirstShape();
        removed->removeFromParent();
        EXPECT_TRUE(world->getShapesAt(Vec2(500, 800)).empty());
        EXPECT_FALSE(holds(world->getShapesAt(Vec2(500, 800)), gone));
    }
    EXPECT_EQ(world->getBodies().size(), 13u);
    EXPECT_TRUE(
        holds(world->getShapesAt(Vec2(50, 500)), nodes[0]->getPhysicsBody()->getFirstShape()))
        << "enters where its node stands when the batch closes";
    for (size_t i = 1; i < nodes.size(); ++i)
        EXPECT_TRUE(holds(world->getShapesAt(nodes[i]->getPosition()),
                          nodes[i]->getPhysicsBody()->getFirstShape()))
            << "body " << i;
    EXPECT_TRUE(world->getShapesAt(Vec2(500, 800)).empty()) << "the removed body stays out";
    frames(2);
    for (size_t i = 1; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i]->getPosition(), Vec2(50.f + 60.f * static_cast<float>(i), 300))
            << "at rest without gravity, body " << i;
    EXPECT_EQ(leakedRefs(), 0);
}

}  // namespace
}  // namespace physics_test
