#include "engine/scenefile/ActionTimeline.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
constexpr double kFramesPerSecond = 60.0;

std::optional<float> numberMember(const rapidjson::Value& v, const char* name) {
    auto it = v.FindMember(name);
    if (it == v.MemberEnd() || !it->value.IsNumber()) return std::nullopt;
    return it->value.GetFloat();
}
}  // namespace

// Collects the "frames" of every node of a scene file, with the path that finds the node.
class TimelineParser {
  public:
    explicit TimelineParser(ActionTimeline& timeline) : timeline_(timeline) {}

    void collect(const rapidjson::Value& node, std::vector<std::string> path) {
        if (!node.IsObject()) return;
        auto frames = node.FindMember("frames");
        if (frames != node.MemberEnd() && frames->value.IsArray() && frames->value.Size() > 0) {
            ActionTimeline::Track track;
            track.path = path;
            for (const auto& f : frames->value.GetArray()) {
                if (!f.IsObject() || !f.HasMember("frame") || !f["frame"].IsInt()) continue;
                TimelineKeyframe key;
                key.frame = f["frame"].GetInt();
                key.x = numberMember(f, "x");
                key.y = numberMember(f, "y");
                key.scaleX = numberMember(f, "scaleX");
                key.scaleY = numberMember(f, "scaleY");
                if (auto both = numberMember(f, "scale")) {
                    if (!key.scaleX) key.scaleX = both;
                    if (!key.scaleY) key.scaleY = both;
                }
                key.rotation = numberMember(f, "rotation");
                key.opacity = numberMember(f, "opacity");
                if (f.HasMember("visible") && f["visible"].IsBool())
                    key.visible = f["visible"].GetBool();
                track.keys.push_back(key);
            }
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const TimelineKeyframe& a, const TimelineKeyframe& b) {
                                 return a.frame < b.frame;
                             });
            if (!track.keys.empty()) timeline_.tracks_.push_back(std::move(track));
        }
        auto children = node.FindMember("children");
        if (children == node.MemberEnd() || !children->value.IsArray()) return;
        int index = 0;
        for (const auto& child : children->value.GetArray()) {
            std::vector<std::string> childPath = path;
            auto name = child.IsObject() ? child.FindMember("name") : child.MemberEnd();
            if (child.IsObject() && name != child.MemberEnd() && name->value.IsString() &&
                name->value.GetStringLength() > 0)
                childPath.push_back(name->value.GetString());
            else
                childPath.push_back("#" + std::to_string(index));
            collect(child, childPath);
            ++index;
        }
    }

  private:
    ActionTimeline& timeline_;
};

ActionTimeline* ActionTimeline::create(const std::string& sceneFile) {
    std::string text;
    if (!FileUtils::getInstance()->getContents(sceneFile, text)) {
        log("ActionTimeline: cannot read %s", sceneFile.c_str());
        return nullptr;
    }
    return createFromText(text, sceneFile);
}

ActionTimeline* ActionTimeline::createFromText(const std::string& text, const std::string& name) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("ActionTimeline: %s is not a scene file", name.c_str());
        return nullptr;
    }
    auto* timeline = new ActionTimeline();
    if (doc.HasMember("duration") && doc["duration"].IsInt())
        timeline->duration_ = std::max(0, doc["duration"].GetInt());
    if (doc.HasMember("speed") && doc["speed"].IsNumber())
        timeline->timeSpeed_ = doc["speed"].GetFloat();
    if (doc.HasMember("animations") && doc["animations"].IsArray())
        for (const auto& a : doc["animations"].GetArray())
            if (a.IsObject() && a.HasMember("name") && a["name"].IsString() &&
                a.HasMember("start") && a["start"].IsInt() && a.HasMember("end") &&
                a["end"].IsInt())
                timeline->ranges_[a["name"].GetString()] = {a["start"].GetInt(), a["end"].GetInt()};
    if (doc.HasMember("root")) TimelineParser(*timeline).collect(doc["root"], {});
    timeline->endFrame_ = timeline->duration_;
    timeline->autorelease();
    return timeline;
}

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

Node* ActionTimeline::resolve(const std::vector<std::string>& path) const {
    Node* node = target_;
    for (const std::string& step : path) {
        if (!node) return nullptr;
        if (!step.empty() && step[0] == '#') {
            size_t index = std::stoul(step.substr(1));
            const auto& children = node->getChildren();
            node = index < children.size() ? children[index] : nullptr;
        } else {
            node = node->getChildByName(step);
        }
    }
    return node;
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (auto& track : tracks_) track.node = resolve(track.path);
}

void ActionTimeline::gotoFrameAndPlay(int startFrame, int endFrame, int currentFrame, bool loop) {
    startFrame_ = std::clamp(startFrame, 0, duration_);
    endFrame_ = std::clamp(endFrame, startFrame_, duration_);
    loop_ = loop;
    playing_ = true;
    setCurrentFrame(currentFrame);
}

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

void ActionTimeline::setCurrentFrame(int frame) {
    currentFrame_ = std::clamp(frame, 0, duration_);
    time_ = currentFrame_;
    applyFrame(currentFrame_);
}

float ActionTimeline::advance(float dt) {
    if (!playing_ || !target_) return 0.f;
    time_ += dt * kFramesPerSecond * timeSpeed_;
    // Rounding allowance so that 60 steps of 1/60 s advance exactly 60 frames.
    int frame = static_cast<int>(time_ + 1e-4);
    if (frame < endFrame_) {
        if (frame != currentFrame_) {
            currentFrame_ = frame;
            applyFrame(frame);
        }
        return 0.f;
    }
    currentFrame_ = endFrame_;
    applyFrame(endFrame_);
    if (loop_) {
        time_ = startFrame_ + (time_ - endFrame_);
        currentFrame_ = startFrame_;
    } else {
        playing_ = false;
    }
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
        if (!before) return *(after->*property);
        if (!after || after->frame == before->frame) return *(before->*property);
        float t = (frame - before->frame) / static_cast<float>(after->frame - before->frame);
        return *(before->*property) + (*(after->*property) - *(before->*property)) * t;
    };
    auto x = valueAt(&TimelineKeyframe::x);
    auto y = valueAt(&TimelineKeyframe::y);
    if (x || y)
        node->setPosition(x.value_or(node->getPositionX()), y.value_or(node->getPositionY()));
    auto sx = valueAt(&TimelineKeyframe::scaleX);
    auto sy = valueAt(&TimelineKeyframe::scaleY);
    if (sx || sy) node->setScale(sx.value_or(node->getScaleX()), sy.value_or(node->getScaleY()));
    if (auto r = valueAt(&TimelineKeyframe::rotation)) node->setRotation(*r);
    if (auto o = valueAt(&TimelineKeyframe::opacity))
        node->setOpacity(static_cast<uint8_t>(std::clamp(*o, 0.f, 255.f) + 0.5f));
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
