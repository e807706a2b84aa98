/*
 * Looks a text up in the overrides first, then in the values of config.json, then falls back to
 * what the caller gave. One JSON helper fills both maps and skips members that are not text. The
 * file is read at the first look-up; overrides live in their own map, so they may be set before or
 * after that.
 */
#include "engine/platform/Config.h"

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonReader.h"

namespace engine {

namespace {
// The text members of the object the text holds. False, with the reason in why, when it is no
// JSON object.
bool readTextMembers(const std::string& text, std::map<std::string, std::string>& into,
                     std::string& why) {
    // The map is touched only once the whole text has parsed, so a broken file adds nothing; keys
    // already there are replaced.
    rapidjson::Document doc;
    if (!JsonReader::parse(text, doc, &why)) return false;
    if (!doc.IsObject()) {
        why = "not a JSON object";
        return false;
    }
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
    // Set before the read, so a missing or broken file is tried and logged once rather than at
    // every look-up.
    loaded_ = true;
    std::string text, why = "missing";
    if (!FileUtils::getInstance()->getContents("config.json", text) ||
        !readTextMembers(text, values_, why))
        log("Config: config.json is missing or is not a JSON object (%s); using built-in "
            "fallbacks",
            why.c_str());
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
    std::string text, why = "missing";
    // When the file cannot be read, why keeps "missing"; a parse failure replaces it with the
    // reason.
    if (!FileUtils::getInstance()->getContents(path, text) ||
        !readTextMembers(text, overrides_, why)) {
        log("Config: cannot read overrides from %s (%s)", path.c_str(), why.c_str());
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
