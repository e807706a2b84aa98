// The poster: a full-screen picture and the start of the background music; after five seconds
// it fades to the title menu. Ignores touches and keys.
#pragma once

#include "engine/core/Scene.h"

class PosterScene : public engine::Layer {
  public:
    static engine::Scene* createScene();
    static PosterScene* create();
    bool init() override;
    void goToMenu(float dt);
};
