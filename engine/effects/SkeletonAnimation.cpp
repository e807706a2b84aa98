/*
 * Keeps the playback state of a skeleton's animations: which one each track plays, how far it is
 * and what follows. Creation fills durations_, which decides what counts as a known animation, and
 * animationImages_ for those with a picture of their own. setAnimation and addAnimation put names
 * on tracks, and start() is the one place where a track changes animation. update scales the time
 * step and passes it to advanceTrack, which moves the track's clock and hands over to queued
 * entries. Track time runs on through loops; getTrackTime wraps it for callers.
 */
#include "engine/effects/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/JsonFile.h"
#include "engine/sprites/TextureCache.h"

namespace engine {

namespace {
constexpr const char* kWhat = "SkeletonAnimation";

// The picture an atlas names: its first non-empty line, trimmed.
std::string atlasPicture(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Without a final newline, end is npos and substr takes the rest of the text.
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        // Trimming \r as well lets files with CRLF line ends work: "\r\n cook.png\r\n" gives
        // "cook.png".
        auto first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos) {
            auto last = line.find_last_not_of(" \t\r");
            return line.substr(first, last - first + 1);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}
}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile,
                                                         const std::string& atlasFile,
                                                         float scale) {
    std::string atlasText;
    if (!FileUtils::getInstance()->getContents(atlasFile, atlasText)) {
        log("%s: cannot read atlas %s", kWhat, atlasFile.c_str());
        return nullptr;
    }
    std::string page = atlasPicture(atlasText);
    if (page.empty()) {
        log("%s: atlas %s names no picture", kWhat, atlasFile.c_str());
        return nullptr;
    }
    rapidjson::Document doc;
    if (!JsonFile::load(jsonFile, doc, kWhat)) return nullptr;
    auto animations = doc.FindMember("animations");
    if (animations == doc.MemberEnd() || !animations->value.IsObject()) {
        log("%s: %s has no \"animations\" object", kWhat, jsonFile.c_str());
        return nullptr;
    }

    // Allocated only after the checks that can fail, so the early returns above have nothing to
    // free.
    auto* skeleton = new SkeletonAnimation();
    for (const auto& member : animations->value.GetObject()) {
        std::string name(member.name.GetString(), member.name.GetStringLength());
        if (!member.value.IsObject()) {
            log("%s: %s: animation \"%s\" is not an object; skipped", kWhat, jsonFile.c_str(),
                name.c_str());
            continue;
        }
        float duration = JsonFile::getFloat(member.value, "duration", 0.f, jsonFile);
        // The entry is made even when the duration is missing or negative; it then counts as 0 and
        // the animation can still be played.
        skeleton->durations_[name] = std::max(0.f, duration);
        const std::string image = JsonFile::getString(member.value, "image", "", jsonFile);
        if (!image.empty()) skeleton->animationImages_[name] = image;
    }
    skeleton->jsonFile_ = jsonFile;
    skeleton->atlasFile_ = atlasFile;
    skeleton->imageName_ = JsonFile::getString(doc, "image", page, jsonFile);
    // A scale that is zero, negative, infinite or NaN falls back to 1.
    skeleton->skeletonScale_ = std::isfinite(scale) && scale > 0.f ? scale : 1.f;
    // A picture that cannot be loaded does not fail the creation; the content size is then just
    // not set from it.
    if (Texture2D* picture = TextureCache::getInstance()->addImage(skeleton->imageName_)) {
        Size size = picture->getContentSize();
        skeleton->setContentSize(
            Size(size.width * skeleton->skeletonScale_, size.height * skeleton->skeletonScale_));
    }
    // The skeleton stands on its position, as an authored skeleton stands on its root.
    skeleton->setAnchorPoint(Vec2(0.5f, 0.f));
    skeleton->scheduleUpdate();
    skeleton->autorelease();
    return skeleton;
}

const std::string& SkeletonAnimation::getImageName() const {
    if (const Track* playing = findTrack(0)) {
        auto it = animationImages_.find(playing->name);
        if (it != animationImages_.end()) return it->second;
    }
    return imageName_;
}

float SkeletonAnimation::getAnimationDuration(const std::string& name) const {
    auto it = durations_.find(name);
    return it == durations_.end() ? 0.f : it->second;
}

std::vector<std::string> SkeletonAnimation::getAnimationNames() const {
    std::vector<std::string> names;
    for (const auto& [name, duration] : durations_) names.push_back(name);
    return names;
}

// Returns null both for a track that does not exist and for one with an empty name, so the getters
// need a single check.
const SkeletonAnimation::Track* SkeletonAnimation::findTrack(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() || it->second.name.empty() ? nullptr : &it->second;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    if (!hasAnimation(name)) {
        log("%s: %s has no animation \"%s\"", kWhat, jsonFile_.c_str(), name.c_str());
        return false;
    }
    Track& t = tracks_[track];
    // The queue is emptied before start(), which would otherwise work out a hand-over time for the
    // old front entry. The name was checked earlier, so a refused call leaves the queue alone.
    t.queue.clear();
    start(t, name, loop);
    return true;
}

bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (!hasAnimation(name)) {
        log("%s: %s has no animation \"%s\"", kWhat, jsonFile_.c_str(), name.c_str());
        return false;
    }
    Track& t = tracks_[track];
    if (t.name.empty()) {
        start(t, name, loop);
        return true;
    }
    t.queue.push_back(Queued{name, loop, std::max(0.f, delay)});
    // Only the front entry has a start time, since later ones depend on animations that have not
    // begun. Theirs is set when they reach the front.
    if (t.queue.size() == 1) t.nextStart = startOfNext(t);
    return true;
}

// The caller must already have taken the new animation off the queue, as what is left there is
// treated as its followers. time is reset before nextStart because startOfNext reads it.
void SkeletonAnimation::start(Track& track, const std::string& name, bool loop) {
    track.name = name;
    track.loop = loop;
    track.time = 0.f;
    track.nextStart = track.queue.empty() ? -1.f : startOfNext(track);
}

float SkeletonAnimation::startOfNext(const Track& track) const {
    float duration = getAnimationDuration(track.name);
    float end = duration;
    // A looping animation hands over at the end of the loop in progress.
    if (track.loop && duration > 0.f)
        end = std::max(1.f, std::ceil(track.time / duration)) * duration;
    // Reads the queue's front, so the queue must not be empty.
    return end + track.queue.front().delay;
}

std::string SkeletonAnimation::getCurrentAnimationName(int track) const {
    const Track* t = findTrack(track);
    return t ? t->name : std::string();
}

bool SkeletonAnimation::isLooping(int track) const {
    const Track* t = findTrack(track);
    return t && t->loop;
}

bool SkeletonAnimation::isComplete(int track) const {
    const Track* t = findTrack(track);
    // The clock keeps running past the end, so this stays true until another animation starts. An
    // animation of duration 0 is complete at once.
    return t && !t->loop && t->time >= getAnimationDuration(t->name);
}

float SkeletonAnimation::getTrackTime(int track) const {
    const Track* t = findTrack(track);
    if (!t) return 0.f;
    float duration = getAnimationDuration(t->name);
    // Also keeps fmod from dividing by zero. Below, a 2 s animation at time 5 reports 1 when
    // looping and 2 when not.
    if (duration <= 0.f) return 0.f;
    return t->loop ? std::fmod(t->time, duration) : std::min(t->time, duration);
}

void SkeletonAnimation::clearTrack(int track) {
    // Drops the queue along with the current animation, so the next addAnimation on this track
    // starts at once.
    tracks_.erase(track);
}

void SkeletonAnimation::clearTracks() {
    tracks_.clear();
}

void SkeletonAnimation::setTimeScale(float scale) {
    timeScale_ = std::isfinite(scale) ? std::max(0.f, scale) : 1.f;
}

void SkeletonAnimation::update(float dt) {
    float scaled = dt * timeScale_;
    // With a time scale of 0 the tracks freeze, and queued animations do not start either.
    if (scaled <= 0.f) return;
    for (auto& [index, track] : tracks_) advanceTrack(track, scaled);
}

void SkeletonAnimation::advanceTrack(Track& track, float dt) {
    if (track.name.empty()) return;
    track.time += dt;
    // One long step may pass several hand-overs. Each pass removes an entry, so the loop ends even
    // when durations are 0.
    while (!track.queue.empty() && track.time >= track.nextStart) {
        // The time beyond the hand-over goes to the next animation: at time 2.25 with nextStart 2,
        // it begins 0.25 s in. It has to be saved here, because start() sets time to 0.
        float leftover = track.time - track.nextStart;
        // A copy, since pop_front destroys the entry that front() refers to.
        Queued next = track.queue.front();
        track.queue.pop_front();
        start(track, next.name, next.loop);
        track.time = leftover;
        if (!track.queue.empty()) track.nextStart = startOfNext(track);
    }
}

}  // namespace engine
