#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine {

void PhysicsWorld::removeBody(PhysicsBody* body) {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), body), bodies_.end());
}

}  // namespace engine
