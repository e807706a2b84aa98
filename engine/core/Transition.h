// Scene transitions. A transition is a scene of its own that the director runs between the
// outgoing and the incoming scene: the incoming one is entered at the start and its timers run
// during the transition; touches and keys are ignored until it ends.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"

namespace engine {

class TransitionScene : public Scene {
  public:
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    // 0 to 1: how far the transition has gone.
    float getProgress() const {
        return duration_ > 0 ? static_cast<float>(elapsed_ / duration_) : 1.f;
    }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

  protected:
    friend class Director;
    // The director names the scene being left before the transition enters.
    void setOutScene(Scene* out) { out_ = out; }
    bool initWithDuration(float duration, Scene* in);
    virtual void step(float dt);
    void finish();

    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
};

// Fades the outgoing scene to a colour over the first half, then the incoming one from it.
class TransitionFade : public TransitionScene {
  public:
    static TransitionFade* create(float duration, Scene* scene,
                                  const Color3B& color = Color3B::black());
    const Color3B& getFadeColor() const { return fadeColor_; }
    // 0 to 1: how much of the fade colour covers the picture now.
    float getOverlayAlpha() const;
    // The scene to draw under the overlay now.
    Scene* getVisibleScene() const;

  private:
    Color3B fadeColor_;
};

}  // namespace engine
