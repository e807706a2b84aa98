// A rigid body attached to one node: its shapes, whether it moves (dynamic) or stays where its
// node is (static), its velocity and whether gravity and rotation act on it. The body lives in
// scene space while its node is in a physics scene; the world moves the node after each step.
// Created autoreleased; the node holds it (Node::setPhysicsBody) and the world holds it while it is
// in the world. Velocities are scene units per second; angles are counter-clockwise radians here,
// while node rotations are clockwise degrees.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/core/AffineTransform.h"
#include "engine/physics/PhysicsMaterial.h"

struct cpBody;
struct cpSpace;

namespace engine {

class Node;
class PhysicsShape;
class PhysicsWorld;

class PhysicsBody : public Ref {
  public:
    // A dynamic body without shapes.
    static PhysicsBody* create();
    // A dynamic body with one shape; no body when the shape cannot be made.
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = {},
                                     const Vec2& offset = Vec2());
    static PhysicsBody* createBox(const Size& size, const PhysicsMaterial& material = {},
                                  const Vec2& offset = Vec2());

    // Holds the shape; a shape that already belongs to a body is refused (null, log line).
    PhysicsShape* addShape(PhysicsShape* shape);
    // In the order they were added.
    const std::vector<PhysicsShape*>& getShapes() const { return shapes_.asVector(); }
    PhysicsShape* getFirstShape() const { return shapes_.empty() ? nullptr : shapes_.front(); }

    Node* getNode() const { return node_; }
    // The node sets itself when the body is attached, null when detached.
    void setNode(Node* node);
    // The world the body is in, or null.
    PhysicsWorld* getWorld() const { return world_; }

    // Dynamic bodies move under gravity and contacts; static ones follow their node. Default:
    // dynamic.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return dynamic_; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return gravityEnabled_; }
    // A body without rotation keeps its angle whatever hits it.
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return rotationEnabled_; }

    // Ignored for static bodies (they stay at rest).
    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    void setAngularVelocity(float radiansPerSecond);
    float getAngularVelocity() const;

    // Where the body is in the scene: the point its node's anchor point is on (updated by steps).
    Vec2 getPosition() const;
    // Clockwise degrees in the scene, as node rotations count.
    float getRotation() const;

  protected:
    PhysicsBody();
    ~PhysicsBody() override;

  private:
    friend class PhysicsWorld;
    // World side: membership and the Chipmunk space.
    void joinWorld(PhysicsWorld* world);
    void leaveWorld();
    void enterSpace(cpSpace* space);
    void leaveSpace(cpSpace* space);
    void applyType();
    void applyMass();
    // Before a step: take what the node changed (position, rotation, scale) into the body.
    void placeFromNode(cpSpace* space);
    // After a step: put a dynamic body's scene position and rotation back into its node.
    void writeToNode();
    void applyScale(const Vec2& scale, cpSpace* space);

    // The Chipmunk body lives inside this object, one allocation for both (a falling bubble's
    // body is made in the frame it drops); body_ points into the storage.
    static constexpr size_t kBodyBytes = 272;
    alignas(8) unsigned char bodyStorage_[kBodyBytes] = {};
    cpBody* body_ = nullptr;
    RefVector<PhysicsShape> shapes_;
    Node* node_ = nullptr;           // not retained: the node holds the body
    PhysicsWorld* world_ = nullptr;  // the world that holds this body
    cpSpace* space_ = nullptr;       // the Chipmunk space the body is added to, if any
    bool dynamic_ = true;
    bool gravityEnabled_ = true;
    bool rotationEnabled_ = true;
    Vec2 scale_{1.f, 1.f};  // the scene scale the shapes are built for

    // What the node showed when the body last synchronised with it: a node whose own position or
    // rotation differs from these was moved by code, and the body follows; otherwise the body
    // keeps its scene placement even when the node's parent moved.
    bool placed_ = false;
    Vec2 nodePosition_;
    float nodeRotation_ = 0.f;
    double syncedAngle_ = 0.0;  // the body angle that matched the node's rotation
    float parentRotation_ = 0.f;
    Vec2 scenePosition_;  // a static body's last placement
    // What the scale of a dynamic body's shapes was last checked against: while the node keeps
    // its own scale and its parent's scene transform, only a rotation can need syncing.
    Vec2 nodeScale_{1.f, 1.f};
    AffineTransform parentToScene_;

    bool keepsItsPlace() const;
    void turnWithNode();
};

}  // namespace engine
