// The title menu. For now the screen that the launch flow ends on; its buttons and panels come
// with the screens.
#pragma once

#include "engine/core/Scene.h"

class MainScene : public engine::Layer {
  public:
    static engine::Scene* createScene();
    static MainScene* create();
    bool init() override;
};
