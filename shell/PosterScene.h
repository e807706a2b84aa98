// The poster: a full-screen picture and the start of the looping background music; five seconds
// after it was built it fades to the title menu, or stays when the menu cannot be built. After the
// first launch a tap fades to the menu at once. Made by the splash through createScene(); the scene
// holds the layer.
#pragma once

#include "engine/core/Scene.h"

class PosterScene : public engine::Layer {
  public:
    static constexpr float kShowSeconds = 5.0f;
    static constexpr float kFadeSeconds = 0.5f;

    // A new scene holding a new poster; null when the poster cannot be built.
    static engine::Scene* createScene();
    // Autoreleased; null when building fails.
    static PosterScene* create();
    bool init() override;
    void goToMenu(float dt);

  protected:
    PosterScene() = default;
};
