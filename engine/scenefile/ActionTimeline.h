// The animation timeline of a scene file: keyframes of the file's nodes over a length in frames
// (60 a second, times the time speed). It runs as an action on the root of the node tree built
// from the same file and finds its nodes there by their names. Playing covers a frame range,
// once or looped; a loop that starts elsewhere first plays on to the range end, then loops over
// the range. It never finishes by itself: stopping it is the owner's business.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

struct TimelineKeyframe {
    int frame = 0;
    std::optional<float> x, y, scaleX, scaleY, rotation, opacity;
    std::optional<bool> visible;
};

class ActionTimeline : public Action {
  public:
    static constexpr float kMaxTimeSpeed = 1000.f;

    // Null (with a log line naming the file) when the file is missing or is not a scene file.
    static ActionTimeline* create(const std::string& sceneFile);
    // From an already parsed JSON text (the scene file's content).
    static ActionTimeline* createFromText(const std::string& text, const std::string& name);

    void gotoFrameAndPlay(int startFrame) { gotoFrameAndPlay(startFrame, loop_); }
    void gotoFrameAndPlay(int startFrame, bool loop) {
        gotoFrameAndPlay(startFrame, duration_, startFrame, loop);
    }
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
        gotoFrameAndPlay(startFrame, endFrame, startFrame, loop);
    }
    // Plays from currentFrame to endFrame, then (looping) over startFrame to endFrame.
    void gotoFrameAndPlay(int startFrame, int endFrame, int currentFrame, bool loop);
    void gotoFrameAndPause(int frame);
    // Plays a named range of the file.
    bool play(const std::string& animationName, bool loop);
    void pause() { playing_ = false; }
    void resume() { playing_ = true; }
    bool isPlaying() const { return playing_; }
    void setCurrentFrame(int frame);
    int getCurrentFrame() const { return currentFrame_; }
    int getStartFrame() const { return startFrame_; }
    int getEndFrame() const { return endFrame_; }
    // The file's length in frames: its last frame.
    int getDuration() const { return duration_; }
    // Speeds outside 0 to kMaxTimeSpeed (and NaN) are logged and ignored.
    void setTimeSpeed(float speed);
    float getTimeSpeed() const { return timeSpeed_; }
    bool isLooping() const { return loop_; }
    // Called each time the end frame is reached.
    void setLastFrameCallFunc(std::function<void()> callback) { lastFrame_ = std::move(callback); }
    void clearLastFrameCallFunc() { lastFrame_ = nullptr; }
    bool hasAnimation(const std::string& name) const { return ranges_.count(name) != 0; }

    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    bool isDone() const override { return false; }
    ActionTimeline* clone() const override;

  private:
    // One step from a node to its child: by name, or by index when the file names none.
    struct PathStep {
        std::string name;
        size_t index = 0;
    };
    struct Track {
        std::vector<PathStep> path;  // from the root down
        std::vector<TimelineKeyframe> keys;
        Node* node = nullptr;  // resolved when the timeline starts on a root
    };
    void applyFrame(int frame);
    static void applyTrack(const Track& track, float frame);
    Node* resolve(const std::vector<PathStep>& path) const;

    std::vector<Track> tracks_;
    std::map<std::string, std::pair<int, int>> ranges_;
    int duration_ = 0;
    int startFrame_ = 0, endFrame_ = 0, currentFrame_ = 0;
    double time_ = 0;  // in frames
    float timeSpeed_ = 1.f;
    bool loop_ = false;
    bool playing_ = false;
    std::function<void()> lastFrame_;

    friend class TimelineParser;
};

}  // namespace engine
