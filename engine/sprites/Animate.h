// The action that plays a frame animation on a sprite: over loops x frames x delay seconds it
// shows frame i during [i x delay, (i + 1) x delay) of each pass (the first from the start), and
// the last frame at the end.
// Holds a reference to its animation. On a target that is no Sprite it does nothing.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/sprites/Animation.h"

namespace engine {

class Sprite;

class Animate : public ActionInterval {
  public:
    // Null when the animation is null.
    static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;
    // The same frames in the opposite order.
    Animate* reverse() const override;

    Animation* getAnimation() const { return animation_.get(); }
    // Index of the frame shown last, -1 before the first.
    int getCurrentFrameIndex() const { return currentFrame_; }

  private:
    Animate() = default;
    void showFrame(int index);

    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    Sprite* sprite_ = nullptr;
    int currentFrame_ = -1;
};

}  // namespace engine
