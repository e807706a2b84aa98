// The first screen: the maker's animated logo (49 frames of "logo.plist", once, the last frame
// held) with its jingle on white; five seconds after it was built it fades to the poster. After the
// first launch (the first-start gift given) a tap skips to the title menu. Made by start-up through
// createScene(); the scene holds the layer.
#pragma once

#include "engine/core/Scene.h"

namespace engine {
class Sprite;
}

class Splash : public engine::Layer {
  public:
    static constexpr int kLogoFrames = 49;
    static constexpr float kLogoFrameDelay = 1.f / 12.f;
    static constexpr float kShowSeconds = 5.0f;
    static constexpr float kFadeSeconds = 0.5f;

    // A new scene holding a new splash; null when the splash cannot be built.
    static engine::Scene* createScene();
    // Autoreleased; null when building fails.
    static Splash* create();
    bool init() override;
    void GoToPosterScene(float dt);
    // The setting the first-start gift sets: a player who has seen the title menu before.
    static constexpr const char* kNotFirstTimeKey = "isNotFirstTime";
    void skipToMenu();

    // The sprite the logo animation runs on (named "logo").
    engine::Sprite* getLogo() const { return logo_; }

  protected:
    Splash() = default;

  private:
    engine::Sprite* logo_ = nullptr;  // a child of the layer
};
