#include "engine/platform/Config.h"

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonReader.h"

namespace engine {

namespace {
bool readTextMembers(const std::string& text, std::map<std::string, std::string>& into) {
    rapidjson::Document doc;
    if (!JsonReader::parse(text, doc) || !doc.IsObject()) return false;
    for (auto& member : doc.GetObject())
        if (member.value.IsString()) into[member.name.GetString()] = member.value.GetString();
    return true;
}
}  // namespace

Config* Config::getInstance() {
    static Config instance;
    return &instance;
}

void Config::loadIfNeeded() {
    if (loaded_) return;
    loaded_ = true;
    std::string text;
    if (!FileUtils::getInstance()->getContents("config.json", text) ||
        !readTextMembers(text, values_))
        log("Config: config.json is missing or is not a JSON object; using built-in fallbacks");
}

std::string Config::getString(const std::string& key, const std::string& fallback) {
    loadIfNeeded();
    if (auto it = overrides_.find(key); it != overrides_.end()) return it->second;
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    return fallback;
}

void Config::setOverride(const std::string& key, const std::string& value) {
    overrides_[key] = value;
}

bool Config::loadOverrides(const std::string& path) {
    std::string text;
    if (!FileUtils::getInstance()->getContents(path, text) || !readTextMembers(text, overrides_)) {
        log("Config: cannot read overrides from %s", path.c_str());
        return false;
    }
    return true;
}

void Config::reset() {
    loaded_ = false;
    values_.clear();
    overrides_.clear();
}

}  // namespace engine
