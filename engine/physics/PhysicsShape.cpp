/*
 * Turns a shape's unscaled geometry and material into a live Chipmunk shape. The factories only
 * fill in fields; the Chipmunk shape exists from attach to detach, and shape_ is null outside that
 * span. Scaled values are worked out afresh from the stored fields, so rescaling never compounds.
 * The two mask tests read no Chipmunk state; the world calls them from its contact callbacks.
 */
#include "engine/physics/PhysicsShape.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_structs.h>
#include <chipmunk/chipmunk_unsafe.h>

#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {
// The offset is scaled along with the size: size 40 x 20, offset (10, 0) and scale (2, 1) give x
// from -20 to 60 and y from -10 to 10.
void boxCorners(const Size& size, const Vec2& offset, const Vec2& scale, cpVect corners[4]) {
    cpFloat left = (offset.x - size.width / 2) * scale.x;
    cpFloat right = (offset.x + size.width / 2) * scale.x;
    cpFloat bottom = (offset.y - size.height / 2) * scale.y;
    cpFloat top = (offset.y + size.height / 2) * scale.y;
    corners[0] = cpv(left, bottom);
    corners[1] = cpv(right, bottom);
    corners[2] = cpv(right, top);
    corners[3] = cpv(left, top);
}

// A Chipmunk circle cannot become an ellipse, so uneven scales are averaged: radius 10 at scale
// (2, 1) gives 15.
cpFloat circleRadius(float radius, const Vec2& scale) {
    return radius * (scale.x + scale.y) / 2;
}
}  // namespace

PhysicsShape* PhysicsShape::createCircle(float radius, const PhysicsMaterial& material,
                                         const Vec2& offset) {
    // Written as a negation so that NaN is refused too.
    if (!(radius > 0.f)) {
        log("PhysicsShape: circle radius %g is not positive", radius);
        return nullptr;
    }
    auto* shape = new PhysicsShape();
    shape->type_ = Type::CIRCLE;
    shape->radius_ = radius;
    shape->material_ = material;
    shape->offset_ = offset;
    shape->autorelease();
    return shape;
}

PhysicsShape* PhysicsShape::createBox(const Size& size, const PhysicsMaterial& material,
                                      const Vec2& offset) {
    if (!(size.width > 0.f) || !(size.height > 0.f)) {
        log("PhysicsShape: box size %g x %g is not positive", size.width, size.height);
        return nullptr;
    }
    auto* shape = new PhysicsShape();
    shape->type_ = Type::BOX;
    shape->size_ = size;
    shape->material_ = material;
    shape->offset_ = offset;
    shape->autorelease();
    return shape;
}

PhysicsShape::~PhysicsShape() {
    detach();
}

// Both directions must match: categories 1 and 2 with collision masks 2 and 1 collide, but if the
// second mask becomes 4, 1 & 4 is 0 and they do not.
bool PhysicsShape::collide(const PhysicsShape& a, const PhysicsShape& b) {
    return (a.category_ & b.collision_) != 0 && (b.category_ & a.collision_) != 0;
}

// Independent of collide: a pair that passes through each other can still raise events.
bool PhysicsShape::raiseContact(const PhysicsShape& a, const PhysicsShape& b) {
    return (a.category_ & b.contactTest_) != 0 || (b.category_ & a.contactTest_) != 0;
}

// The material keeps the value for a later attach; a live Chipmunk shape gets it at once.
void PhysicsShape::setRestitution(float restitution) {
    material_.restitution = restitution;
    if (shape_) cpShapeSetElasticity(shape_, restitution);
}

void PhysicsShape::setFriction(float friction) {
    material_.friction = friction;
    if (shape_) cpShapeSetFriction(shape_, friction);
}

void PhysicsShape::attach(PhysicsBody* body, cpBody* cpbody, const Vec2& scale) {
    body_ = body;
    if (type_ == Type::CIRCLE) {
        static_assert(sizeof(cpCircleShape) <= kCircleBytes && alignof(cpCircleShape) <= 8,
                      "the storage holds a Chipmunk circle");
        // The storage is reused when the shape is attached again, so nothing of the earlier circle
        // may remain.
        std::memset(circleStorage_, 0, sizeof circleStorage_);
        shape_ = reinterpret_cast<cpShape*>(cpCircleShapeInit(
            reinterpret_cast<cpCircleShape*>(circleStorage_), cpbody, circleRadius(radius_, scale),
            cpv(offset_.x * scale.x, offset_.y * scale.y)));
    } else {
        cpVect corners[4];
        boxCorners(size_, offset_, scale, corners);
        shape_ = cpPolyShapeNew(cpbody, 4, corners, cpTransformIdentity, 0.0);
    }
    // The way back from Chipmunk to this object, which the world's contact callbacks and point
    // query rely on.
    cpShapeSetUserData(shape_, this);
    cpShapeSetElasticity(shape_, material_.restitution);
    cpShapeSetFriction(shape_, material_.friction);
    cpShapeSetDensity(shape_, material_.density > 0.f ? material_.density : 0.f);
}

void PhysicsShape::applyScale(const Vec2& scale) {
    if (!shape_) return;
    if (type_ == Type::CIRCLE) {
        cpCircleShapeSetRadius(shape_, circleRadius(radius_, scale));
        cpCircleShapeSetOffset(shape_, cpv(offset_.x * scale.x, offset_.y * scale.y));
    } else {
        cpVect corners[4];
        boxCorners(size_, offset_, scale, corners);
        cpPolyShapeSetVerts(shape_, 4, corners, cpTransformIdentity);
    }
    // Chipmunk turns density into mass using the current area, so it must be set again after the
    // geometry changes; otherwise the mass of the old size would stay.
    cpShapeSetDensity(shape_, material_.density > 0.f ? material_.density : 0.f);
}

// A second call finds shape_ null and frees nothing, so the destructor may follow an earlier
// detach.
void PhysicsShape::detach() {
    if (shape_) {
        if (type_ == Type::CIRCLE)
            cpShapeDestroy(shape_);  // its storage is this object's
        else
            cpShapeFree(shape_);
        shape_ = nullptr;
    }
    inSpace_ = false;
    body_ = nullptr;
}

}  // namespace engine
