// Hears the contacts of the physics world of its node's scene. Register it with
// EventDispatcher::addEventListenerWithSceneGraphPriority: it hears while its node runs and goes
// away with the node. Callbacks run on the main thread inside the world's step; they may remove
// nodes (their bodies leave the world after the step), but must not keep the contact.
#pragma once

#include <functional>

#include "engine/events/EventListener.h"
#include "engine/physics/PhysicsContact.h"

namespace engine {

class EventListenerPhysicsContact : public EventListener {
  public:
    static constexpr const char* LISTENER_ID = "__physics_contact";

    static EventListenerPhysicsContact* create();

    // When two shapes start to touch. Returning false lets the pair pass through each other until
    // they separate; every listener hears the contact, and one false is enough.
    std::function<bool(PhysicsContact&)> onContactBegin;
    // When a pair whose begin event was raised stops touching. Not raised when a body leaves
    // the world.
    std::function<void(PhysicsContact&)> onContactSeparate;

  protected:
    EventListenerPhysicsContact() : EventListener(LISTENER_ID) {}
};

}  // namespace engine
