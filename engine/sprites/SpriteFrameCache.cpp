/*
 * Loads sprite sheets into one map from frame name to frame. A sheet's JSON is read and checked,
 * its picture name is resolved against the sheet's folder, and each usable entry becomes a frame
 * under its own name. A separate set remembers which sheet files were loaded, so repeated requests
 * cost one lookup. The picture itself is not opened here.
 */
#include "engine/sprites/SpriteFrameCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/sprites/JsonFile.h"

namespace engine {

namespace {
constexpr const char* kWhat = "SpriteFrameCache";

// The sheet names its picture relative to its own folder.
std::string texturePathBesideSheet(const std::string& sheetFile, const std::string& texture) {
    // "ui/menu.json" with "menu.png" gives "ui/menu.png". A sheet without a folder, or a picture
    // name starting with '/', leaves the name as it is.
    auto slash = sheetFile.rfind('/');
    if (slash == std::string::npos || texture.empty() || texture.front() == '/') return texture;
    return sheetFile.substr(0, slash + 1) + texture;
}

bool readFrameRect(const rapidjson::Value& entry, Rect& rect) {
    if (!entry.IsObject()) return false;
    const char* keys[] = {"x", "y", "w", "h"};
    float values[4];
    for (int i = 0; i < 4; ++i) {
        auto it = entry.FindMember(keys[i]);
        if (it == entry.MemberEnd() || !it->value.IsNumber()) return false;
        values[i] = static_cast<float>(it->value.GetDouble());
    }
    // The corner may be at 0, but width and height must be above 0. rect is written only after all
    // four values pass.
    if (values[0] < 0 || values[1] < 0 || values[2] <= 0 || values[3] <= 0) return false;
    rect = Rect(values[0], values[1], values[2], values[3]);
    return true;
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile) {
    if (isSpriteFramesWithFileLoaded(sheetFile)) return true;
    rapidjson::Document doc;
    if (!JsonFile::load(sheetFile, doc, kWhat)) return false;
    auto texture = doc.FindMember("texture");
    auto frames = doc.FindMember("frames");
    if (texture == doc.MemberEnd() || !texture->value.IsString() || frames == doc.MemberEnd() ||
        !frames->value.IsObject()) {
        log("%s: %s needs a \"texture\" name and a \"frames\" object", kWhat, sheetFile.c_str());
        return false;
    }
    std::string textureName = texturePathBesideSheet(sheetFile, texture->value.GetString());

    std::vector<std::pair<std::string, Rect>> parsed;
    for (const auto& member : frames->value.GetObject()) {
        std::string name(member.name.GetString(), member.name.GetStringLength());
        Rect rect;
        if (!readFrameRect(member.value, rect)) {
            log("%s: %s: frame \"%s\" has no usable x, y, w, h; skipped", kWhat, sheetFile.c_str(),
                name.c_str());
            continue;
        }
        parsed.emplace_back(name, rect);
    }
    // A name that occurs twice in the sheet ends up with its last rectangle, since adding
    // overwrites.
    for (const auto& [name, rect] : parsed)
        addSpriteFrame(SpriteFrame::create(textureName, rect, name), name);
    // Marked only after the early returns, so a sheet that failed is read again next time. One
    // whose entries were all skipped still counts as loaded.
    loadedSheets_.insert(sheetFile);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheetFile) const {
    return loadedSheets_.count(sheetFile) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // The sheet stays marked as loaded, so adding it again does not bring this frame back.
    frames_.erase(name);
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    // Cleared together with the frames; otherwise a later load would return true at once and add
    // nothing.
    loadedSheets_.clear();
}

}  // namespace engine
