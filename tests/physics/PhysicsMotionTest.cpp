// How bodies move their nodes: gravity and its switch, static bodies, velocity, restitution,
// rotation (a node's own rotation next to the body's), scale, and long frames cut into sub-steps.
#include <cmath>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

namespace physics_test {
namespace {

// Runs bodies for a set number of frames, 1/60 second each, and compares the node's place or angle
// with a value worked out beforehand or with another run. Cases that need a clean world call
// startScene() first and only then set gravity and add nodes, since scene and world stand for the
// new scene from there on. Velocities are in units per second, so 60 frames without gravity shift
// a node by the velocity itself.
class PhysicsMotion : public PhysicsFixture {};

// Chipmunk moves bodies with the velocity they had before the step's gravity: after n steps of h
// the fall is g h^2 n(n-1)/2.
float fallAfterFrames(float gravity, int n) {
    // For 980 and 60 frames this gives 980 / 3600 * 1770, about 481.8, against 490 for the
    // continuous formula; a single step gives 0.
    float h = 1.f / 60.f;
    return gravity * h * h * n * (n - 1) / 2.f;
}

struct MotionCase {
    const char* name;
    Vec2 gravity;
    bool gravityEnabled;
    bool dynamic;
    Vec2 velocity;
    Vec2 expectedShift;  // after 60 frames
};

TEST_F(PhysicsMotion, GravityVelocityAndStaticBodiesMoveNodesAsExpected) {
    const std::vector<MotionCase> cases = {
        {"game gravity pulls down", {0, -980}, true, true, {}, {0, -fallAfterFrames(980, 60)}},
        {"gravity upwards pulls up", {0, 980}, true, true, {}, {0, fallAfterFrames(980, 60)}},
        {"sideways gravity", {490, 0}, true, true, {}, {fallAfterFrames(490, 60), 0}},
        {"gravity switched off", {0, -980}, false, true, {}, {0, 0}},
        {"velocity without gravity", {0, -980}, false, true, {300, -120}, {300, -120}},
        {"velocity with gravity",
         {0, -980},
         true,
         true,
         {0, 600},
         {0, 600 - fallAfterFrames(980, 60)}},
        {"static body stays", {0, -980}, true, false, {300, 0}, {0, 0}},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        startScene();
        world->setGravity(c.gravity);
        EXPECT_EQ(world->getGravity(), c.gravity);
        Node* node = addFallingCircle(Vec2(500, 1000));
        PhysicsBody* body = node->getPhysicsBody();
        body->setGravityEnable(c.gravityEnabled);
        body->setDynamic(c.dynamic);
        body->setVelocity(c.velocity);
        frames(60);
        EXPECT_NEAR(node->getPositionX(), 500 + c.expectedShift.x, 0.5f);
        EXPECT_NEAR(node->getPositionY(), 1000 + c.expectedShift.y, 0.5f);
        EXPECT_NEAR(body->getPosition().x, node->getPositionX(), 1e-3f);
        EXPECT_NEAR(body->getPosition().y, node->getPositionY(), 1e-3f);
    }
}

TEST_F(PhysicsMotion, VelocityGivenBeforeTheBodyIsAttachedIsKept) {
    // The falling bubble's order: body made, velocity drawn, then the body attached.
    world->setGravity(Vec2());
    PhysicsBody* body = PhysicsBody::createCircle(47.f, PhysicsMaterial(0.1f, 1.f, 0.f));
    body->setVelocity(Vec2(-240, 360));
    Node* bubble = Node::create();
    bubble->setPosition(Vec2(540, 900));
    scene->addChild(bubble);
    bubble->setPhysicsBody(body);
    // Thirty frames are half a second without gravity, so (-240, 360) becomes a shift of (-120,
    // 180).
    frames(30);
    EXPECT_NEAR(bubble->getPositionX(), 540 - 120, 1e-2f);
    EXPECT_NEAR(bubble->getPositionY(), 900 + 180, 1e-2f);
}

TEST_F(PhysicsMotion, WorldStartsWithTheGameGravity) {
    EXPECT_EQ(world->getGravity(), Vec2(0, -980));
}

// The shares are parts of the drop height. The rebound speed is the impact speed times the product
// e, and the height goes with its square: sqrt(0.5) on both shapes gives e = 0.5 and a peak of
// 0.25, inside 0.15 to 0.35.
struct BounceCase {
    float restitution;  // on both shapes; the pair bounces with the product
    float minPeakShare, maxPeakShare;
};

TEST_F(PhysicsMotion, RestitutionSetsTheHeightOfTheBounce) {
    const float boxTop = 510.f, radius = 20.f, dropHeight = 400.f;
    for (BounceCase c : {BounceCase{1.f, 0.9f, 1.05f}, BounceCase{std::sqrt(0.5f), 0.15f, 0.35f},
                         BounceCase{0.f, 0.f, 0.02f}}) {
        SCOPED_TRACE(c.restitution);
        startScene();
        PhysicsMaterial material(1.f, c.restitution, 0.f);
        addStaticBox(Vec2(540, 500), Size(400, 20), material);
        Node* ball = addFallingCircle(Vec2(540, boxTop + radius + dropHeight), radius, material);
        bool touched = false;
        float peak = 0.f;
        // A drop of 400 takes about 0.9 seconds and a full climb back as long, so 150 frames, 2.5
        // seconds, hold the whole first bounce.
        frames(150, [&] {
            float height = ball->getPositionY() - (boxTop + radius);
            if (height < 2.f) touched = true;
            // Heights count only after the first touch, or the drop itself would be taken for the
            // peak.
            if (touched) peak = std::max(peak, height);
        });
        // Without a touch peak stays 0, which would pass the case with restitution 0.
        ASSERT_TRUE(touched);
        EXPECT_GE(peak, c.minPeakShare * dropHeight);
        EXPECT_LE(peak, c.maxPeakShare * dropHeight);
    }
}

TEST_F(PhysicsMotion, LongFrameIsCutIntoSubStepsOfOneSixtieth) {
    Node* stepped = addFallingCircle(Vec2(300, 1000));
    stepped->getPhysicsBody()->setVelocity(Vec2(120, 0));
    frames(3);
    Vec2 afterThreeFrames = stepped->getPosition();

    // The new scene replaces the one stepped lives in, which is why its position was copied first.
    startScene();
    Node* once = addFallingCircle(Vec2(300, 1000));
    once->getPhysicsBody()->setVelocity(Vec2(120, 0));
    Director::getInstance()->mainLoop(3.f / 60.f);
    EXPECT_NEAR(once->getPositionX(), afterThreeFrames.x, 1e-3f);
    EXPECT_NEAR(once->getPositionY(), afterThreeFrames.y, 1e-3f);
}

TEST_F(PhysicsMotion, HitchDoesNotLetAFastBodyTunnelThroughAThinFloor) {
    addStaticBox(Vec2(540, 500), Size(400, 10));
    Node* ball = addFallingCircle(Vec2(540, 600), 20.f);
    ball->getPhysicsBody()->setVelocity(Vec2(0, -1500));
    // Moved in one piece, the ball would go at least 750 down from 600 and end far below the
    // floor. Steps of 1/60 carry it about 25 at a time, less than its diameter of 40, so it meets
    // the floor.
    Director::getInstance()->mainLoop(0.5f);
    EXPECT_GT(ball->getPositionY(), 500.f);
}

TEST_F(PhysicsMotion, NodeRotationRunByAnActionSurvivesTheSteps) {
    world->setGravity(Vec2(0, -980));
    Node* bubble = addFallingCircle(Vec2(540, 1500), 40.f, PhysicsMaterial(0.1f, 1.f, 0.f));
    bubble->runAction(RepeatForever::create(RotateBy::create(0.5f, 90.f)));
    // Thirty frames are one full run of the RotateBy. The fall in that time is about 118, so the
    // last check has little to spare.
    frames(30);
    EXPECT_NEAR(bubble->getRotation(), 90.f, 0.01f);
    EXPECT_NEAR(bubble->getPhysicsBody()->getRotation(), 90.f, 0.01f);
    EXPECT_LT(bubble->getPositionY(), 1500.f - 100.f) << "still falling";
}

TEST_F(PhysicsMotion, AngularVelocityTurnsTheNodeClockwiseForNegativeRadians) {
    world->setGravity(Vec2());
    Node* wheel = addFallingCircle(Vec2(540, 900));
    // Angular velocity counts radians counterclockwise and node rotation degrees clockwise, so -pi
    // per second for one second reads as +180 on the node.
    wheel->getPhysicsBody()->setAngularVelocity(-static_cast<float>(M_PI));  // clockwise
    frames(60);
    EXPECT_NEAR(wheel->getRotation(), 180.f, 0.1f);
    EXPECT_NEAR(wheel->getPhysicsBody()->getAngularVelocity(), -M_PI, 1e-4);

    wheel->getPhysicsBody()->setRotationEnable(false);
    float held = wheel->getRotation();
    frames(30);
    EXPECT_EQ(wheel->getRotation(), held);
}

TEST_F(PhysicsMotion, RotationDisabledBodyKeepsItsAngleWhenHitOffCentre) {
    for (bool rotation : {true, false}) {
        SCOPED_TRACE(rotation ? "rotation on" : "rotation off");
        startScene();
        PhysicsMaterial rough(1.f, 0.f, 1.f);
        addStaticBox(Vec2(540, 500), Size(600, 20), rough);
        PhysicsBody* box = PhysicsBody::createBox(Size(80, 80), rough);
        box->setRotationEnable(rotation);
        Node* node = addBodyNode(box, Vec2(540, 600));
        // At 30 degrees the lowest corner is about 15 to the side of the centre, so the floor's
        // push turns the box unless its rotation is disabled.
        node->setRotation(30.f);  // lands on a corner
        frames(120);
        if (rotation) {
            EXPECT_GT(std::fabs(node->getRotation() - 30.f), 5.f) << "tips over";
        } else {
            EXPECT_EQ(node->getRotation(), 30.f);
        }
    }
}

// The expected height is the radius 20 times both scales: 20 * 2 * 1 = 40 and 20 * 1 * 0.5 = 10.
struct ScaleCase {
    float nodeScale;
    float parentScale;
    float restingHeight;  // above the box top
};

TEST_F(PhysicsMotion, ShapesScaleWithTheNodeInTheScene) {
    for (ScaleCase c :
         {ScaleCase{1.f, 1.f, 20.f}, ScaleCase{2.f, 1.f, 40.f}, ScaleCase{1.f, 0.5f, 10.f}}) {
        SCOPED_TRACE(c.nodeScale * c.parentScale);
        startScene();
        addStaticBox(Vec2(540, 500), Size(400, 20));
        Node* parent = Node::create();
        parent->setScale(c.parentScale);
        scene->addChild(parent);
        // Dividing by the parent's scale starts the ball at (540, 700) in the scene in every case;
        // with 0.5 the local position is (1080, 1400).
        Node* ball =
            addBodyNode(PhysicsBody::createCircle(20.f), Vec2(540, 700) / c.parentScale, parent);
        ball->setScale(c.nodeScale);
        frames(120);
        EXPECT_NEAR(ball->getScenePosition().y, 510.f + c.restingHeight, 1.5f);
    }
}

// A body at rest keeps its place from frame to frame; a scale set afterwards, on its node or on
// the parent, still reaches its shapes.
TEST_F(PhysicsMotion, ShapesFollowAScaleChangedAfterTheBodyCameToRest) {
    for (ScaleCase c : {ScaleCase{2.f, 1.f, 40.f}, ScaleCase{1.f, 0.5f, 10.f}}) {
        SCOPED_TRACE(c.nodeScale * c.parentScale);
        startScene();
        addStaticBox(Vec2(540, 500), Size(400, 20));
        Node* parent = Node::create();
        scene->addChild(parent);
        Node* ball = addBodyNode(PhysicsBody::createCircle(20.f), Vec2(540, 700), parent);
        frames(120);
        ASSERT_NEAR(ball->getScenePosition().y, 530.f, 1.5f);
        // The body keeps its place in the scene when the parent shrinks, so the ball drops only
        // from 530 to 520; grown to radius 40, it is pushed up to 550.
        parent->setScale(c.parentScale);
        ball->setScale(c.nodeScale);
        frames(120);
        EXPECT_NEAR(ball->getScenePosition().y, 510.f + c.restingHeight, 1.5f);
    }
}

TEST_F(PhysicsMotion, StaticBoxWithOffsetShapesStandsWhereItsNodeIs) {
    // A pot: floor at the centre, sides off to the left and right.
    PhysicsMaterial material(0.1f, 0.f, 0.f);
    PhysicsBody* pot = PhysicsBody::create();
    pot->addShape(PhysicsShape::createBox(Size(200, 10), material));
    pot->addShape(PhysicsShape::createBox(Size(10, 150), material, Vec2(-110, 0)));
    pot->addShape(PhysicsShape::createBox(Size(10, 150), material, Vec2(95, 0)));
    pot->setDynamic(false);
    addBodyNode(pot, Vec2(400, 300));
    ASSERT_EQ(pot->getShapes().size(), 3u);
    EXPECT_EQ(pot->getShapes()[1]->getOffset(), Vec2(-110, 0));

    // The left side spans x 285 to 295 and its top is at 300 + 75, so a circle of radius 5 rests
    // at 380. The one over the pot's centre lands on the floor's top at 305 and rests at 310; the
    // one at x 200 meets nothing.
    Node* onLeftSide = addFallingCircle(Vec2(290, 500), 5.f);
    Node* intoPot = addFallingCircle(Vec2(400, 500), 5.f);
    Node* outside = addFallingCircle(Vec2(200, 500), 5.f);
    frames(120);
    EXPECT_NEAR(onLeftSide->getPositionY(), 300 + 75 + 5, 2.f);
    EXPECT_NEAR(intoPot->getPositionY(), 300 + 5 + 5, 2.f);
    EXPECT_LT(outside->getPositionY(), 0.f);
}

TEST_F(PhysicsMotion, BodyTurnedStaticAndBackStopsThenFallsAgain) {
    Node* node = addFallingCircle(Vec2(540, 1000));
    frames(10);
    node->getPhysicsBody()->setDynamic(false);
    EXPECT_FALSE(node->getPhysicsBody()->isDynamic());
    float heldY = node->getPositionY();
    frames(20);
    EXPECT_EQ(node->getPositionY(), heldY);
    EXPECT_EQ(node->getPhysicsBody()->getVelocity(), Vec2());
    node->getPhysicsBody()->setDynamic(true);
    frames(20);
    // The fall starts again from rest: 20 steps give about 51.7, just over the 50 asked for, so
    // fewer frames would not do.
    EXPECT_LT(node->getPositionY(), heldY - 50.f);
}

TEST_F(PhysicsMotion, InvalidShapesAreRefusedWithALogLine) {
    LogCapture capture;
    EXPECT_EQ(PhysicsBody::createCircle(0.f), nullptr);
    EXPECT_EQ(PhysicsBody::createBox(Size(10, -1)), nullptr);
    EXPECT_TRUE(capture.contains("not positive"));
    PhysicsShape* shape = PhysicsShape::createCircle(3.f);
    PhysicsBody* first = PhysicsBody::create();
    PhysicsBody* second = PhysicsBody::create();
    EXPECT_EQ(first->addShape(shape), shape);
    // A shape belongs to one body: the second call is turned down and leaves the first owner in
    // place.
    EXPECT_EQ(second->addShape(shape), nullptr);
    EXPECT_EQ(shape->getBody(), first);
    EXPECT_TRUE(second->getShapes().empty());
}

// Neither body gets mass from its shapes, one having density 0 and the other no shape at all. Free
// fall does not depend on mass, so both are held to the same 481.8 as a dense circle.
TEST_F(PhysicsMotion, BodyWithoutDenseShapesStillFalls) {
    Node* feather = addBodyNode(PhysicsBody::createCircle(10.f, PhysicsMaterial(0.f, 0.f, 0.f)),
                                Vec2(100, 1000));
    Node* empty = addBodyNode(PhysicsBody::create(), Vec2(300, 1000));
    frames(60);
    EXPECT_NEAR(feather->getPositionY(), 1000 - fallAfterFrames(980, 60), 0.5f);
    EXPECT_NEAR(empty->getPositionY(), 1000 - fallAfterFrames(980, 60), 0.5f);
}

}  // namespace
}  // namespace physics_test
