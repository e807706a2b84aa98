// One contact event between two shapes, handed to the contact listeners while the world steps.
// Built by the world on the stack for the length of one dispatch: listeners read it, never keep it.
#pragma once

namespace engine {

class PhysicsShape;

class PhysicsContact {
  public:
    enum class EventCode { BEGIN, SEPARATE };

    PhysicsContact(PhysicsShape* a, PhysicsShape* b, EventCode code)
        : shapeA_(a), shapeB_(b), code_(code) {}

    PhysicsShape* getShapeA() const { return shapeA_; }
    PhysicsShape* getShapeB() const { return shapeB_; }
    EventCode getEventCode() const { return code_; }

  private:
    PhysicsShape* shapeA_;
    PhysicsShape* shapeB_;
    EventCode code_;
};

}  // namespace engine
