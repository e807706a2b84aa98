/*
 * Plays the frames of an Animation on a sprite as an action of fixed length. The duration covers
 * all loops, so the progress given to update runs once from 0 to 1 over every pass. Starting
 * remembers the sprite's frame, and stopping can put it back; with a target that is no sprite,
 * both update and stop leave it alone.
 */
#include "engine/sprites/Animate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace {
// Frame steps add up with rounding: four steps of 1/60 s must reach the second frame of a
// 1/15 s animation.
constexpr double kFrameEpsilon = 1e-4;
}  // namespace

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate: no animation given");
        return nullptr;
    }
    auto* action = new Animate();
    action->animation_ = animation;
    action->initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    action->autorelease();
    return action;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_ && target) log("Animate: the target is not a sprite; nothing is shown");
    originalFrame_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
    // No index is -1, so showFrame cannot take the first frame for one already shown.
    currentFrame_ = -1;
    // The first frame shows from the moment the animation starts (also on each pass of a repeat).
    if (sprite_ && !animation_->getFrames().empty()) showFrame(0);
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty()) return;
    const long count = static_cast<long>(frames.size());
    const long total = count * static_cast<long>(animation_->getLoops());
    // With 4 frames and 2 loops the total is 8: progress 0.625 gives unit 5, which is frame 1 of
    // the second pass. Progress 1 gives 8 and is clamped to 7, so the last frame stays instead of
    // wrapping to the first.
    long unit = static_cast<long>(std::floor(static_cast<double>(t) * total + kFrameEpsilon));
    unit = std::clamp(unit, 0L, total - 1);
    showFrame(static_cast<int>(unit % count));
}

void Animate::showFrame(int index) {
    if (index == currentFrame_) return;
    currentFrame_ = index;
    sprite_->setSpriteFrame(animation_->getFrames().at(static_cast<size_t>(index)));
}

// The frame is put back before the references to it and the sprite are dropped.
void Animate::stop() {
    if (sprite_ && animation_->getRestoreOriginalFrame() && originalFrame_)
        sprite_->setSpriteFrame(originalFrame_.get());
    sprite_ = nullptr;
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

Animate* Animate::clone() const {
    return create(animation_->clone());
}

Animate* Animate::reverse() const {
    const auto& frames = animation_->getFrames().asVector();
    std::vector<SpriteFrame*> reversed(frames.rbegin(), frames.rend());
    Animation* animation = Animation::createWithSpriteFrames(
        reversed, animation_->getDelayPerUnit(), animation_->getLoops());
    animation->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(animation);
}

}  // namespace engine
