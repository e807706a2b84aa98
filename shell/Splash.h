// The first screen: the maker's animated logo with its jingle on white; after five seconds it
// fades to the poster. Ignores touches and keys.
#pragma once

#include "engine/core/Scene.h"

class Splash : public engine::Layer {
  public:
    static engine::Scene* createScene();
    static Splash* create();
    bool init() override;
    void GoToPosterScene(float dt);
};
