// The class name of the screen a scene shows: its first child's class (the screen layer), or
// the scene's own class when it has none. Transitions report an empty name.
#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace sim {
std::string screenName(engine::Scene* scene);
}
