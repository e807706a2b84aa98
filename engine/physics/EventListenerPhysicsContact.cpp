/*
 * Makes contact listeners on the heap and hands them out autoreleased, without callbacks.
 */
#include "engine/physics/EventListenerPhysicsContact.h"

namespace engine {

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    auto* listener = new EventListenerPhysicsContact();
    listener->autorelease();
    return listener;
}

}  // namespace engine
