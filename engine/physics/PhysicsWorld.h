// The physics world of one scene, on a Chipmunk space: the bodies of the scene's nodes, gravity,
// and the contact events it raises to the EventListenerPhysicsContact listeners. Owned by its
// scene; nodes add and remove their bodies as they enter and leave the scene, and the director
// steps it once a frame. Whether two shapes collide follows their masks as they are at each step.
// Bodies added or removed during a step (from a contact callback) join or
// leave the simulation right after that step; a removed body is out of getBodies() at once.
#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

struct cpArbiter;
struct cpSpace;

namespace engine {

class PhysicsBody;
class PhysicsContact;
class PhysicsShape;
class Scene;

class PhysicsWorld {
  public:
    // A long frame is cut into equal sub-steps of at most this length.
    static constexpr float MAX_SUBSTEP = 1.f / 60.f;
    // Beyond this many sub-steps the frame's physics runs slow rather than unstable.
    static constexpr int MAX_SUBSTEPS = 8;

    explicit PhysicsWorld(Scene* scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Scene units per second squared; (0, -980) until set.
    void setGravity(const Vec2& gravity);
    Vec2 getGravity() const;

    // Scales every step's dt (1 = normal); at 0 the world stands still: no body moves and no
    // contact begins, and bodies keep their velocities for when it goes on.
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeed() const { return speed_; }

    // Advances the world by dt seconds (times the speed): bodies take what their nodes changed, the
    // space steps, contacts are dispatched, and dynamic bodies move their nodes.
    void step(float dt);

    // Holds the body while it is in the world. Adding a body of another world moves it here.
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    // Bodies in the order they were added.
    const std::vector<PhysicsBody*>& getBodies() const { return bodies_; }
    Scene* getScene() const { return scene_; }
    // The shapes in the space that contain the scene point, as the space indexes them now.
    std::vector<PhysicsShape*> getShapesAt(const Vec2& point) const;
    // True while the space steps (inside contact callbacks).
    bool isLocked() const { return locked_; }

    // While a batch is open, bodies added to the world enter the space together when it closes,
    // in an order spread over the batch. Chipmunk's tree of bounding boxes stays shallow that way;
    // hundreds of bodies added one by one in the order they stand make it deep, and every
    // insertion walks it. Batches nest; a null world opens none.
    class Batch {
      public:
        explicit Batch(PhysicsWorld* world);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        PhysicsWorld* world_;
    };

  private:
    friend class PhysicsBody;
    // A body of this world changed what the space must hold (shapes, type).
    void bodyChanged(PhysicsBody* body);
    void applyToSpace(PhysicsBody* body);
    void applyPendingChanges();
    void closeBatch();
    void placeBodiesFromNodes();
    void writeBodiesToNodes();

    static unsigned char beginCallback(cpArbiter* arbiter, cpSpace* space, void* data);
    static void separateCallback(cpArbiter* arbiter, cpSpace* space, void* data);
    // Every step of a touching pair: a shape whose masks changed since the pair began touching
    // (so that the two no longer collide) stops colliding at once.
    static unsigned char preSolveCallback(cpArbiter* arbiter, cpSpace* space, void* data);
    bool contactBegan(cpArbiter* arbiter);
    void contactSeparated(cpArbiter* arbiter);
    // Returns whether every listener accepted (always true for a separate event).
    bool dispatchContact(PhysicsContact& contact);

    Scene* scene_;
    cpSpace* space_;
    std::vector<PhysicsBody*> bodies_;          // one reference each
    std::vector<RefPtr<PhysicsBody>> pending_;  // bodies to reconcile after the step
    int openBatches_ = 0;
    std::vector<RefPtr<PhysicsBody>> batched_;  // bodies to reconcile when the batch closes
    bool locked_ = false;
    float speed_ = 1.f;
    bool quietSeparation_ = false;  // removing shapes ends contacts without separate events
};

}  // namespace engine
