/*
 * Turns the key frames of a scene file into an action that moves, scales, turns, fades and hides
 * the nodes of a tree built from the same file. Parsing walks the JSON once and stores one track
 * for each node that has usable keys, together with the path to that node. Starting on a target
 * resolves these paths to node pointers, and from then on advance and the goto calls write one
 * whole frame into the nodes. A frame set before the start moves the counters only, since no track
 * has a node yet.
 */
#include "engine/scenefile/ActionTimeline.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/FileUtils.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/sprites/JsonFile.h"

namespace engine {

namespace {
constexpr double kFramesPerSecond = 60.0;
// Key-frame values beyond this are no positions, scales, angles or opacities: they are refused.
constexpr double kMaxKeyValue = 1e9;
}  // namespace

// Collects the "frames" of every node of a scene file, with the path that finds the node. The
// path is one vector, grown and shrunk as the walk goes down and up; nodes beyond the scene
// reader's depth are not built, so their key frames are not read either.
class TimelineParser {
  public:
    TimelineParser(ActionTimeline& timeline, const std::string& file)
        : timeline_(timeline), file_(file) {}

    // Depth is 0 at the root, whose path is empty. The node's own frames are read before the depth
    // check, so a node exactly at kMaxDepth is still animated while its children are not.
    void collect(const rapidjson::Value& node, int depth) {
        if (!node.IsObject()) return;
        auto frames = node.FindMember("frames");
        if (frames != node.MemberEnd() && frames->value.IsArray() && frames->value.Size() > 0)
            collectTrack(frames->value);
        auto children = node.FindMember("children");
        if (children == node.MemberEnd() || !children->value.IsArray()) return;
        if (depth >= SceneReader::kMaxDepth) return;  // the scene reader logs this
        size_t index = 0;
        for (const auto& child : children->value.GetArray()) {
            // Only an object has members: a child that is none is found by its place.
            ActionTimeline::PathStep step;
            step.index = index;
            if (child.IsObject()) {
                auto name = child.FindMember("name");
                // A name that is missing, empty or not a string leaves step.name empty, which
                // resolve takes as a lookup by index.
                if (name != child.MemberEnd() && name->value.IsString())
                    step.name.assign(name->value.GetString(), name->value.GetStringLength());
            }
            // Push and pop must stay paired, so that path_ is the same after the call as before
            // it. For an "icon" inside a "panel" under the root the path is panel, icon.
            path_.push_back(std::move(step));
            collect(child, depth + 1);
            path_.pop_back();
            ++index;
        }
    }

  private:
    void collectTrack(const rapidjson::Value& frames) {
        ActionTimeline::Track track;
        // A copy, because path_ goes on changing while the walk continues.
        track.path = path_;
        for (const auto& f : frames.GetArray()) {
            // The presence test has to come before the [] access, which in RapidJSON asserts on a
            // missing member. An entry without an integer "frame" has no place in time and is
            // dropped.
            if (!f.IsObject() || !f.HasMember("frame") || !f["frame"].IsInt()) continue;
            TimelineKeyframe key;
            key.frame = f["frame"].GetInt();
            key.x = number(f, "x");
            key.y = number(f, "y");
            key.scaleX = number(f, "scaleX");
            key.scaleY = number(f, "scaleY");
            // The common scale fills only the axes the entry leaves unset: "scale" 2 with "scaleX"
            // 3 gives 3 and 2. The tests ask whether a value is present, so a scaleX of 0 is kept.
            if (auto both = number(f, "scale")) {
                if (!key.scaleX) key.scaleX = both;
                if (!key.scaleY) key.scaleY = both;
            }
            key.rotation = number(f, "rotation");
            key.opacity = number(f, "opacity");
            if (f.HasMember("visible") && f["visible"].IsBool())
                key.visible = f["visible"].GetBool();
            track.keys.push_back(key);
        }
        // applyTrack relies on this order. Keys on the same frame stay in file order: with x 1 and
        // then x 5 both at frame 10, the motion heads for 1 and jumps to 5 when frame 10 is
        // reached.
        std::stable_sort(
            track.keys.begin(), track.keys.end(),
            [](const TimelineKeyframe& a, const TimelineKeyframe& b) { return a.frame < b.frame; });
        if (!track.keys.empty()) timeline_.tracks_.push_back(std::move(track));
    }

    // A key-frame value; one that is not a number or lies beyond kMaxKeyValue is left unset.
    std::optional<float> number(const rapidjson::Value& key, const char* name) {
        auto it = key.FindMember(name);
        if (it == key.MemberEnd() || !it->value.IsNumber()) return std::nullopt;
        double value = it->value.GetDouble();
        // Written as a negated comparison so that NaN is refused as well. The check is made on the
        // double, before a value too large for a float could reach the cast.
        if (!(std::fabs(value) <= kMaxKeyValue)) {
            log("ActionTimeline: %s: key-frame \"%s\" %g is out of range; ignored", file_.c_str(),
                name, value);
            return std::nullopt;
        }
        return static_cast<float>(value);
    }

    ActionTimeline& timeline_;
    // A reference, so the string must outlive the parser; createFromText uses the parser only as a
    // temporary within one statement.
    const std::string& file_;
    std::vector<ActionTimeline::PathStep> path_;
};

ActionTimeline* ActionTimeline::create(const std::string& sceneFile) {
    std::string text;
    if (!FileUtils::getInstance()->getContents(sceneFile, text)) {
        log("ActionTimeline: cannot read %s", sceneFile.c_str());
        return nullptr;
    }
    return createFromText(text, sceneFile);
}

// The text is parsed before the timeline is allocated, so a failed parse leaves nothing to free. A
// missing duration stays 0, and every frame is then clamped to 0.
ActionTimeline* ActionTimeline::createFromText(const std::string& text, const std::string& name) {
    rapidjson::Document doc;
    if (!JsonFile::parse(text, name, doc, "ActionTimeline")) return nullptr;
    auto* timeline = new ActionTimeline();
    if (doc.HasMember("duration") && doc["duration"].IsInt())
        timeline->duration_ = std::max(0, doc["duration"].GetInt());
    if (doc.HasMember("speed") && doc["speed"].IsNumber()) {
        double speed = doc["speed"].GetDouble();
        if (speed >= 0.0 && speed <= kMaxTimeSpeed)
            timeline->timeSpeed_ = static_cast<float>(speed);
        else
            log("ActionTimeline: %s: speed %g is outside 0 to %g; 1 is used", name.c_str(), speed,
                kMaxTimeSpeed);
    }
    // Ranges are stored as the file gives them and are clamped only when played. If a name occurs
    // twice, the later entry wins.
    if (doc.HasMember("animations") && doc["animations"].IsArray())
        for (const auto& a : doc["animations"].GetArray())
            if (a.IsObject() && a.HasMember("name") && a["name"].IsString() &&
                a.HasMember("start") && a["start"].IsInt() && a.HasMember("end") &&
                a["end"].IsInt())
                timeline->ranges_[a["name"].GetString()] = {a["start"].GetInt(), a["end"].GetInt()};
    if (doc.HasMember("root")) TimelineParser(*timeline, name).collect(doc["root"], 0);
    // Makes the whole length the default range, so a plain resume without any goto call plays from
    // frame 0 to the end.
    timeline->endFrame_ = timeline->duration_;
    timeline->autorelease();
    return timeline;
}

// Takes over the tracks, the named ranges, the length and the current time speed, but no playback
// state: the copy is paused at frame 0, does not loop and has no callback. Its node pointers are
// cleared because they point into the tree of the original; startWithTarget fills them again.
ActionTimeline* ActionTimeline::clone() const {
    auto* copy = new ActionTimeline();
    copy->tracks_ = tracks_;
    for (auto& track : copy->tracks_) track.node = nullptr;
    copy->ranges_ = ranges_;
    copy->duration_ = duration_;
    copy->endFrame_ = duration_;
    copy->timeSpeed_ = timeSpeed_;
    copy->autorelease();
    return copy;
}

// An empty path gives the target itself. A step that finds no child gives null, and the track is
// then skipped when frames are applied.
Node* ActionTimeline::resolve(const std::vector<PathStep>& path) const {
    Node* node = target_;
    for (const PathStep& step : path) {
        if (!node) return nullptr;
        if (step.name.empty()) {
            const auto& children = node->getChildren();
            node = step.index < children.size() ? children[step.index] : nullptr;
        } else {
            node = node->getChildByName(step.name);
        }
    }
    return node;
}

// A speed of 0 is accepted: it freezes the time while isPlaying stays true.
void ActionTimeline::setTimeSpeed(float speed) {
    if (!(speed >= 0.f && speed <= kMaxTimeSpeed)) {
        log("ActionTimeline: time speed %g is outside 0 to %g; kept at %g", speed, kMaxTimeSpeed,
            timeSpeed_);
        return;
    }
    timeSpeed_ = speed;
}

// The base call comes first because resolve begins at target_. Paths are resolved only here, so
// nodes that are replaced or renamed later need a new start, and the resolved nodes must stay
// alive while frames are applied.
void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (auto& track : tracks_) track.node = resolve(track.path);
}

void ActionTimeline::gotoFrameAndPlay(int startFrame, int endFrame, int currentFrame, bool loop) {
    startFrame_ = std::clamp(startFrame, 0, duration_);
    // Clamped against the start just stored, so the lower bound cannot exceed the upper one. With
    // a duration of 60, a request for 50 to 20 becomes 50 to 50.
    endFrame_ = std::clamp(endFrame, startFrame_, duration_);
    loop_ = loop;
    playing_ = true;
    // The current frame is limited to the file's length, not to the range. One that lies beyond
    // the end frame makes the next advance go straight to the end.
    setCurrentFrame(currentFrame);
}

// The range and the loop flag are kept, so resume goes on from this frame within the same range.
void ActionTimeline::gotoFrameAndPause(int frame) {
    playing_ = false;
    setCurrentFrame(frame);
}

bool ActionTimeline::play(const std::string& animationName, bool loop) {
    auto it = ranges_.find(animationName);
    if (it == ranges_.end()) {
        log("ActionTimeline: no animation named %s", animationName.c_str());
        return false;
    }
    gotoFrameAndPlay(it->second.first, it->second.second, loop);
    return true;
}

// Drops any fraction of a frame held in time_ and applies the frame at once, even if it is already
// the current one. The last-frame callback is not called from here.
void ActionTimeline::setCurrentFrame(int frame) {
    currentFrame_ = std::clamp(frame, 0, duration_);
    time_ = currentFrame_;
    applyFrame(currentFrame_);
}

float ActionTimeline::advance(float dt) {
    if (!playing_ || !target_) return 0.f;
    time_ += dt * kFramesPerSecond * timeSpeed_;
    // Rounding allowance so that 60 steps of 1/60 s advance exactly 60 frames. Compared before it
    // becomes an int: a fast timeline may be far beyond its end frame.
    if (time_ + 1e-4 < endFrame_) {
        int frame = static_cast<int>(time_ + 1e-4);
        // Several short steps may fall within one frame; the nodes are written only when the whole
        // frame changes.
        if (frame != currentFrame_) {
            currentFrame_ = frame;
            applyFrame(frame);
        }
        return 0.f;
    }
    // The end frame is applied even when a long step jumps over it, so the nodes reach their exact
    // final values before the callback runs.
    currentFrame_ = endFrame_;
    applyFrame(endFrame_);
    if (loop_) {
        // What ran past the end goes on from the range start, at most one round of the range.
        double span = endFrame_ - startFrame_;
        // For a range of 10 to 40 and a time of 105, 65 frames ran over, the remainder by 30 is 5,
        // and play goes on at 15. A range of one frame has span 0, which fmod could not divide by.
        time_ = span > 0 ? startFrame_ + std::fmod(time_ - endFrame_, span) : startFrame_;
        currentFrame_ = startFrame_;
    } else {
        // time_ stays at the end, so resume alone only reaches the end again; playing once more
        // needs a goto call.
        playing_ = false;
    }
    // Comes after looping or stopping is settled, so a goto made inside the callback is not
    // overwritten. It runs once per advance, however many rounds the step covered.
    if (lastFrame_) {
        auto callback = lastFrame_;  // it may replace itself
        callback();
    }
    return 0.f;
}

void ActionTimeline::applyFrame(int frame) {
    for (const auto& track : tracks_)
        if (track.node) applyTrack(track, static_cast<float>(frame));
}

// Each property is worked out by itself from the keys that set it, and a property that no key sets
// is left alone on the node. With x 10 at frame 0 and 40 at frame 30, frame 15 gives 25, even if a
// key between them sets only the rotation.
void ActionTimeline::applyTrack(const Track& track, float frame) {
    Node* node = track.node;
    // For one property: the value at the frame, linear between the keyframes that set it.
    auto valueAt = [&](std::optional<float> TimelineKeyframe::*property) -> std::optional<float> {
        const TimelineKeyframe* before = nullptr;
        const TimelineKeyframe* after = nullptr;
        for (const auto& key : track.keys) {
            if (!(key.*property)) continue;
            if (key.frame <= frame)
                before = &key;
            else if (!after)
                after = &key;
        }
        if (!before && !after) return std::nullopt;
        // Outside the keys nothing is extrapolated: the first value holds before the first key and
        // the last value after the last one.
        if (!before) return *(after->*property);
        if (!after || after->frame == before->frame) return *(before->*property);
        // In double: key frames may lie anywhere in the int range.
        double t = (frame - static_cast<double>(before->frame)) /
                   (static_cast<double>(after->frame) - before->frame);
        double from = *(before->*property);
        return static_cast<float>(from + (*(after->*property) - from) * t);
    };
    auto x = valueAt(&TimelineKeyframe::x);
    auto y = valueAt(&TimelineKeyframe::y);
    // An axis without keys keeps the node's present value, so other code may drive it.
    if (x || y)
        node->setPosition(x.value_or(node->getPositionX()), y.value_or(node->getPositionY()));
    auto sx = valueAt(&TimelineKeyframe::scaleX);
    auto sy = valueAt(&TimelineKeyframe::scaleY);
    if (sx || sy) node->setScale(sx.value_or(node->getScaleX()), sy.value_or(node->getScaleY()));
    if (auto r = valueAt(&TimelineKeyframe::rotation)) node->setRotation(*r);
    // Clamping before adding the half keeps the sum at 255.5 or less, which still truncates to
    // 255; 127.5 becomes 128.
    if (auto o = valueAt(&TimelineKeyframe::opacity))
        node->setOpacity(static_cast<uint8_t>(std::clamp(*o, 0.f, 255.f) + 0.5f));
    // Visibility switches instead of blending: the latest key at or before the frame counts, and
    // before the first such key that key's value already holds. With true at 10 and false at 20,
    // frames 0 to 19 are visible. The tests on key.visible ask whether it is set, not whether it
    // is true.
    const TimelineKeyframe* shown = nullptr;
    for (const auto& key : track.keys)
        if (key.visible && key.frame <= frame) shown = &key;
    if (!shown)
        for (const auto& key : track.keys)
            if (key.visible) {
                shown = &key;
                break;
            }
    if (shown) node->setVisible(*shown->visible);
}

}  // namespace engine
