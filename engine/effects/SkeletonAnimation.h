// A skeleton animation (the cook) loaded from its ".json" and ".atlas" files (FORMAT.md in
// engine/sprites). Headless, it keeps what the game sets: per track the animation playing, whether
// it loops, its time and a queue of animations to follow; a time scale for all tracks. Drawing it
// is the renderer's. Position and scale are the node's (anchor: bottom centre, content size: the
// picture's times the skeleton scale given at creation, which is kept apart). Tracks advance only
// while the node runs.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class SkeletonAnimation : public Node {
  public:
    // Null (with a log line naming the file) when either file is missing or corrupt.
    static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile,
                                                 const std::string& atlasFile, float scale = 1.f);

    // Starts the animation on the track at once. False (track unchanged, logged) when the
    // skeleton has no animation of that name.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Plays after the track's current animation ends (a looping one ends at its next loop end),
    // after `delay` more seconds; at once on an empty track. False when unknown.
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    // Empty when the track plays nothing.
    std::string getCurrentAnimationName(int track = 0) const;
    bool isLooping(int track = 0) const;
    // A non-looping animation that reached its end (it holds its last pose).
    bool isComplete(int track = 0) const;
    // Seconds into the current animation (scaled time).
    float getTrackTime(int track = 0) const;
    void clearTrack(int track = 0);
    void clearTracks();

    // Multiplies the speed of every track (1 = as authored); negative values count as 0.
    void setTimeScale(float scale);
    float getTimeScale() const { return timeScale_; }

    bool hasAnimation(const std::string& name) const { return durations_.count(name) != 0; }
    // Seconds; 0 when unknown.
    float getAnimationDuration(const std::string& name) const;
    std::vector<std::string> getAnimationNames() const;
    const std::string& getJsonFile() const { return jsonFile_; }
    const std::string& getAtlasFile() const { return atlasFile_; }
    // The picture drawn now: the "image" of the animation playing on track 0 when it names one,
    // else the json's "image", or the atlas's first line when the json names none.
    const std::string& getImageName() const;
    float getSkeletonScale() const { return skeletonScale_; }

    void update(float dt) override;

  protected:
    SkeletonAnimation() = default;

  private:
    struct Queued {
        std::string name;
        bool loop = false;
        float delay = 0.f;
    };
    struct Track {
        std::string name;
        bool loop = false;
        float time = 0.f;        // since the current animation started, not wrapped by loops
        float nextStart = -1.f;  // track time at which the queue's front starts; -1: not set
        std::deque<Queued> queue;
    };
    const Track* findTrack(int track) const;
    void advanceTrack(Track& track, float dt);
    void start(Track& track, const std::string& name, bool loop);
    float startOfNext(const Track& track) const;

    std::string jsonFile_;
    std::string atlasFile_;
    std::string imageName_;
    std::map<std::string, std::string> animationImages_;  // of the animations that name one
    float skeletonScale_ = 1.f;
    std::map<std::string, float> durations_;
    std::map<int, Track> tracks_;
    float timeScale_ = 1.f;
};

}  // namespace engine
