/*
 * Builds and copies frame animations. The factories start from create and add frames one by one,
 * leaving out those that are missing, so an animation may hold fewer frames than asked for and
 * last shorter.
 */
#include "engine/sprites/Animation.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"

namespace engine {

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

// The format must take a single int. Of 8 pictures at 10 frames a second with one missing, 7
// remain at 0.1 s each, 0.7 s a pass. A rate of 0 or less leaves the delay at 0.
Animation* Animation::createWithFiles(const char* format, int count, float framesPerSecond) {
    Animation* animation = create();
    if (framesPerSecond > 0) animation->setDelayPerUnit(1.f / framesPerSecond);
    char name[256];
    for (int i = 0; i < count; ++i) {
        snprintf(name, sizeof name, format, i);
        animation->addSpriteFrameWithFile(name);
    }
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay,
                                             unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delay);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Animation: a missing sprite frame was left out");
        return;
    }
    frames_.pushBack(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& picture) {
    SpriteFrame* frame = SpriteFrame::createWithPicture(picture);
    if (!frame) {
        log("Animation: picture %s left out", picture.c_str());
        return false;
    }
    frames_.pushBack(frame);
    return true;
}

void Animation::setDelayPerUnit(float delay) {
    // NaN, infinite and negative delays become 0, which keeps getDuration finite and not negative.
    delay_ = std::isfinite(delay) && delay > 0.f ? delay : 0.f;
}

// The copy has its own list but shares the frames, which are immutable.
Animation* Animation::clone() const {
    Animation* copy = create();
    for (SpriteFrame* frame : frames_) copy->frames_.pushBack(frame);
    copy->delay_ = delay_;
    copy->loops_ = loops_;
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

}  // namespace engine
