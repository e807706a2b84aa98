// A frame animation: an ordered list of sprite frames shown for the same delay each, played a
// number of times. Holds one reference per frame. An Animate action plays it on a sprite; the
// animation itself has no clock and may be shared by several Animate actions.
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefVector.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
  public:
    static Animation* create();
    // delay in seconds per frame; loops at least 1.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delay = 0.f, unsigned loops = 1);
    // count whole pictures named by format (printf, with i from 0 to count - 1), each shown for
    // 1 / framesPerSecond seconds; a picture that cannot be loaded is left out.
    static Animation* createWithFiles(const char* format, int count, float framesPerSecond);

    // A null frame (a name the cache did not know) is skipped with a log line.
    void addSpriteFrame(SpriteFrame* frame);
    // The whole picture as the next frame; false (nothing added) when it cannot be loaded.
    bool addSpriteFrameWithFile(const std::string& picture);
    const RefVector<SpriteFrame>& getFrames() const { return frames_; }

    void setDelayPerUnit(float delay);
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned loops) { loops_ = loops < 1 ? 1 : loops; }
    unsigned getLoops() const { return loops_; }
    // One pass: frames x delay, in seconds.
    float getDuration() const { return static_cast<float>(frames_.size()) * delay_; }
    // Whether Animate puts the sprite's earlier frame back when it ends (off: the last frame
    // stays in view).
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    Animation* clone() const;

  private:
    Animation() = default;
    RefVector<SpriteFrame> frames_;
    float delay_ = 0.f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
