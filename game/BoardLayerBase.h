// The base layer of the board: VorlixScene, the layer that hears the Java side, when the online
// services are in the tree; until then a stand-in with the same init(name) that only initialises
// the layer. Include this, not VorlixScene.h, from the board.
#pragma once

#if __has_include("online/VorlixScene.h")
#include "online/VorlixScene.h"
#else
#include <string>

#include "engine/core/Scene.h"

class VorlixScene : public engine::Layer {
  public:
    virtual bool init(const std::string& /*name*/) { return Layer::init(); }

  protected:
    using Layer::init;
    VorlixScene() = default;
};
#endif
