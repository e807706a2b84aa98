#include "engine/physics/PhysicsBody.h"

namespace engine {

PhysicsBody* PhysicsBody::create() {
    auto* body = new PhysicsBody();
    body->autorelease();
    return body;
}

}  // namespace engine
