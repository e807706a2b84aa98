// One collision shape of a body: a circle or a box, with an offset from the body's centre, a
// material and the three bitmasks that decide which pairs collide and which raise contact events.
// Created autoreleased; a body holds the shapes added to it, and a shape belongs to one body only.
// Geometry is in the node's own units: the node's scale in the scene scales it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/physics/PhysicsMaterial.h"

struct cpBody;
struct cpShape;

namespace engine {

class PhysicsBody;

class PhysicsShape : public Ref {
  public:
    enum class Type { CIRCLE, BOX };
    static constexpr uint32_t ALL_BITS = 0xFFFFFFFFu;

    // No shape (and a log line) for a radius or a side that is not positive.
    static PhysicsShape* createCircle(float radius, const PhysicsMaterial& material = {},
                                      const Vec2& offset = Vec2());
    static PhysicsShape* createBox(const Size& size, const PhysicsMaterial& material = {},
                                   const Vec2& offset = Vec2());

    Type getType() const { return type_; }
    float getRadius() const { return radius_; }
    const Size& getSize() const { return size_; }
    const Vec2& getOffset() const { return offset_; }
    const PhysicsMaterial& getMaterial() const { return material_; }
    void setRestitution(float restitution);
    void setFriction(float friction);
    // The body this shape was added to, or null.
    PhysicsBody* getBody() const { return body_; }

    // Defaults: category all bits, collision all bits, contact-test none. Changes count from the
    // next time the shape starts to touch another.
    void setCategoryBitmask(uint32_t mask) { category_ = mask; }
    uint32_t getCategoryBitmask() const { return category_; }
    void setCollisionBitmask(uint32_t mask) { collision_ = mask; }
    uint32_t getCollisionBitmask() const { return collision_; }
    void setContactTestBitmask(uint32_t mask) { contactTest_ = mask; }
    uint32_t getContactTestBitmask() const { return contactTest_; }

    // Two shapes collide when each one's category shares a bit with the other's collision mask.
    static bool collide(const PhysicsShape& a, const PhysicsShape& b);
    // A contact event is raised when either one's category shares a bit with the other's
    // contact-test mask.
    static bool raiseContact(const PhysicsShape& a, const PhysicsShape& b);

  protected:
    PhysicsShape() = default;
    ~PhysicsShape() override;

  private:
    friend class PhysicsBody;
    // Builds the Chipmunk shape on the body with the given scene scale.
    void attach(PhysicsBody* body, cpBody* cpbody, const Vec2& scale);
    // Frees the Chipmunk shape (it must be out of any space) and forgets the body.
    void detach();
    void applyScale(const Vec2& scale);
    cpShape* cpShapeHandle() const { return shape_; }

    Type type_ = Type::CIRCLE;
    float radius_ = 0.f;
    Size size_;
    Vec2 offset_;
    PhysicsMaterial material_;
    uint32_t category_ = ALL_BITS;
    uint32_t collision_ = ALL_BITS;
    uint32_t contactTest_ = 0;
    PhysicsBody* body_ = nullptr;  // not retained: the body holds the shape
    cpShape* shape_ = nullptr;
    bool inSpace_ = false;
    // A circle's Chipmunk shape lives inside this object (one allocation for both); a box's
    // polygon is allocated by Chipmunk.
    static constexpr size_t kCircleBytes = 232;
    alignas(8) unsigned char circleStorage_[kCircleBytes] = {};
};

}  // namespace engine
