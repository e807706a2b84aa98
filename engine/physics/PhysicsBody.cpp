#include "engine/physics/PhysicsBody.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_structs.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
constexpr double DEG_TO_RAD = M_PI / 180.0;

// Integrates velocity as Chipmunk does, without the space's gravity.
void updateVelocityWithoutGravity(cpBody* body, cpVect /*gravity*/, cpFloat damping, cpFloat dt) {
    cpBodyUpdateVelocity(body, cpvzero, damping, dt);
}

float sceneRotationOfParents(const Node* node) {
    float degrees = 0.f;
    for (const Node* p = node->getParent(); p; p = p->getParent()) degrees += p->getRotation();
    return degrees;
}

// Chipmunk turns counter-clockwise in radians; nodes turn clockwise in degrees.
double angleFromRotation(float degrees) {
    return -static_cast<double>(degrees) * DEG_TO_RAD;
}
float rotationFromAngle(double angle) {
    return static_cast<float>(-angle / DEG_TO_RAD);
}
}  // namespace

PhysicsBody* PhysicsBody::create() {
    auto* body = new PhysicsBody();
    body->autorelease();
    return body;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material,
                                       const Vec2& offset) {
    PhysicsShape* shape = PhysicsShape::createCircle(radius, material, offset);
    if (!shape) return nullptr;
    PhysicsBody* body = create();
    body->addShape(shape);
    return body;
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material,
                                    const Vec2& offset) {
    PhysicsShape* shape = PhysicsShape::createBox(size, material, offset);
    if (!shape) return nullptr;
    PhysicsBody* body = create();
    body->addShape(shape);
    return body;
}

PhysicsBody::PhysicsBody() : body_(cpBodyInit(reinterpret_cast<cpBody*>(bodyStorage_), 0.0, 0.0)) {
    static_assert(sizeof(cpBody) <= kBodyBytes && alignof(cpBody) <= 8,
                  "the storage holds a Chipmunk body");
    cpBodySetUserData(body_, this);
}

PhysicsBody::~PhysicsBody() {
    // The world holds every body it simulates, so a body is out of any space by now.
    if (space_) leaveSpace(space_);
    for (PhysicsShape* shape : shapes_) shape->detach();
    cpBodyDestroy(body_);
}

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape) {
    if (!shape) return nullptr;
    if (shape->getBody()) {
        log("PhysicsBody: a shape already belongs to a body");
        return nullptr;
    }
    shapes_.pushBack(shape);
    shape->attach(this, body_, scale_);
    if (world_) world_->bodyChanged(this);
    return shape;
}

void PhysicsBody::setNode(Node* node) {
    node_ = node;
    placed_ = false;
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic == dynamic_) return;
    dynamic_ = dynamic;
    placed_ = false;
    if (world_) {
        world_->bodyChanged(this);
    } else {
        applyType();
    }
}

void PhysicsBody::setGravityEnable(bool enable) {
    gravityEnabled_ = enable;
    cpBodySetVelocityUpdateFunc(body_,
                                enable ? cpBodyUpdateVelocity : updateVelocityWithoutGravity);
}

void PhysicsBody::setRotationEnable(bool enable) {
    if (enable == rotationEnabled_) return;
    rotationEnabled_ = enable;
    if (!enable) cpBodySetAngularVelocity(body_, 0.0);
    if (space_ && dynamic_) {
        // Setting a density makes Chipmunk sum the shapes' masses and moments again.
        for (PhysicsShape* shape : shapes_)
            if (shape->inSpace_) {
                cpShapeSetDensity(shape->cpShapeHandle(), shape->getMaterial().density);
                break;
            }
        applyMass();
    }
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    if (!dynamic_) return;
    cpBodySetVelocity(body_, cpv(velocity.x, velocity.y));
}

Vec2 PhysicsBody::getVelocity() const {
    cpVect v = cpBodyGetVelocity(body_);
    return Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
}

void PhysicsBody::setAngularVelocity(float radiansPerSecond) {
    if (!dynamic_ || !rotationEnabled_) return;
    cpBodySetAngularVelocity(body_, radiansPerSecond);
}

float PhysicsBody::getAngularVelocity() const {
    return static_cast<float>(cpBodyGetAngularVelocity(body_));
}

Vec2 PhysicsBody::getPosition() const {
    cpVect p = cpBodyGetPosition(body_);
    return Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
}

float PhysicsBody::getRotation() const {
    return rotationFromAngle(cpBodyGetAngle(body_));
}

// ---- world side ----

void PhysicsBody::joinWorld(PhysicsWorld* world) {
    world_ = world;
    placed_ = false;
}

void PhysicsBody::leaveWorld() {
    world_ = nullptr;
}

void PhysicsBody::enterSpace(cpSpace* space) {
    if (space_ && space_ != space) leaveSpace(space_);
    applyType();
    // Shapes enter the space's index where their node stands: shapes indexed at a stale place
    // (the origin, for a new body) would pair with everything there until the next step.
    placeFromNode(space_);
    if (!space_) {
        cpSpaceAddBody(space, body_);
        space_ = space;
    }
    for (PhysicsShape* shape : shapes_) {
        if (shape->inSpace_) continue;
        cpSpaceAddShape(space, shape->cpShapeHandle());
        shape->inSpace_ = true;
    }
    applyMass();
}

void PhysicsBody::leaveSpace(cpSpace* space) {
    for (PhysicsShape* shape : shapes_) {
        if (!shape->inSpace_) continue;
        cpSpaceRemoveShape(space, shape->cpShapeHandle());
        shape->inSpace_ = false;
    }
    if (space_) cpSpaceRemoveBody(space, body_);
    space_ = nullptr;
}

void PhysicsBody::applyType() {
    cpBodyType wanted = dynamic_ ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_STATIC;
    if (cpBodyGetType(body_) != wanted) cpBodySetType(body_, wanted);
    applyMass();
}

void PhysicsBody::applyMass() {
    if (!dynamic_ || !space_) return;
    // Chipmunk cannot move a body without mass: one without dense shapes weighs 1.
    if (!(cpBodyGetMass(body_) > 0.0)) cpBodySetMass(body_, 1.0);
    if (!rotationEnabled_) {
        cpBodySetMoment(body_, INFINITY);
    } else if (!(cpBodyGetMoment(body_) > 0.0)) {
        cpBodySetMoment(body_, 1.0);
    }
}

void PhysicsBody::applyScale(const Vec2& scale, cpSpace* space) {
    scale_ = scale;
    for (PhysicsShape* shape : shapes_) shape->applyScale(scale);
    applyMass();
    if (space && !dynamic_) cpSpaceReindexShapesForBody(space, body_);
}

namespace {
AffineTransform parentToSceneOf(const Node* node) {
    const Node* parent = node->getParent();
    return parent ? parent->getNodeToWorldTransform() : AffineTransform::identity();
}
}  // namespace

// A dynamic body whose node was neither moved nor rescaled by code, under a parent that kept its
// scene transform: its place and its shapes' scale stand as the last step left them.
bool PhysicsBody::keepsItsPlace() const {
    return placed_ && dynamic_ && node_->getPosition() == nodePosition_ &&
           Vec2(node_->getScaleX(), node_->getScaleY()) == nodeScale_ &&
           parentToSceneOf(node_) == parentToScene_;
}

void PhysicsBody::turnWithNode() {
    const float rotation = node_->getRotation();
    if (placed_ && rotation == nodeRotation_) return;
    const float parentRotation = sceneRotationOfParents(node_);
    const double angle = angleFromRotation(parentRotation + rotation);
    // Setting an angle costs a sine and a cosine; a new body already has the angle 0.
    if (cpBodyGetAngle(body_) != angle) cpBodySetAngle(body_, angle);
    syncedAngle_ = cpBodyGetAngle(body_);
    nodeRotation_ = rotation;
    parentRotation_ = parentRotation;
}

void PhysicsBody::placeFromNode(cpSpace* space) {
    if (!node_) return;
    // Most falling bodies in a frame: nothing to place, at most a turn to follow (a spinning
    // sprite), so no scene transform of the node (and no trigonometry) is needed.
    if (keepsItsPlace()) {
        turnWithNode();
        return;
    }
    AffineTransform toScene = node_->getNodeToWorldTransform();
    // Squared lengths first: most bodies keep their scale, and need no square root.
    float squaredX = toScene.a * toScene.a + toScene.b * toScene.b;
    float squaredY = toScene.c * toScene.c + toScene.d * toScene.d;
    if (squaredX != scale_.x * scale_.x || squaredY != scale_.y * scale_.y) {
        Vec2 scale(std::sqrt(squaredX), std::sqrt(squaredY));
        if (std::fabs(scale.x - scale_.x) > 1e-6f || std::fabs(scale.y - scale_.y) > 1e-6f)
            applyScale(scale, space);
    }

    Vec2 scenePosition = toScene.apply(node_->getAnchorPointInPoints());
    if (dynamic_) {
        if (!placed_ || node_->getPosition() != nodePosition_) {
            cpBodySetPosition(body_, cpv(scenePosition.x, scenePosition.y));
            nodePosition_ = node_->getPosition();
        }
        turnWithNode();
        nodeScale_ = Vec2(node_->getScaleX(), node_->getScaleY());
        parentToScene_ = parentToSceneOf(node_);
    } else {
        double angle = angleFromRotation(sceneRotationOfParents(node_) + node_->getRotation());
        if (!placed_ || scenePosition != scenePosition_ || angle != syncedAngle_) {
            cpBodySetPosition(body_, cpv(scenePosition.x, scenePosition.y));
            cpBodySetAngle(body_, angle);
            scenePosition_ = scenePosition;
            syncedAngle_ = angle;
            if (space) cpSpaceReindexShapesForBody(space, body_);
        }
    }
    placed_ = true;
}

void PhysicsBody::writeToNode() {
    if (!node_ || !dynamic_ || !space_ || !placed_) return;
    cpVect p = cpBodyGetPosition(body_);
    node_->setScenePosition(Vec2(static_cast<float>(p.x), static_cast<float>(p.y)));
    nodePosition_ = node_->getPosition();

    // The node's rotation is left alone unless the body turned or the parents did, so that a
    // rotation the node runs itself (an action) shows unchanged on a body that does not turn.
    double angle = cpBodyGetAngle(body_);
    float parentRotation = sceneRotationOfParents(node_);
    if (angle != syncedAngle_ || parentRotation != parentRotation_) {
        node_->setRotation(rotationFromAngle(angle) - parentRotation);
        nodeRotation_ = node_->getRotation();
        syncedAngle_ = angle;
        parentRotation_ = parentRotation;
    }
}

}  // namespace engine
