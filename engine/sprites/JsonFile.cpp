/*
 * Turns JSON text into a document whose root is known to be an object, then reads single members
 * from it with a fallback. load() only fetches the text and hands it to parse(), so both report
 * errors alike. The getters follow one pattern: an absent key is silent, a key of the wrong type
 * is logged, and in both cases the caller carries on with its default.
 */
#include "engine/sprites/JsonFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonReader.h"

namespace engine {

namespace {
void logWrongType(const std::string& file, const char* key, const char* expected) {
    log("%s: \"%s\" is not %s; the default is used", file.c_str(), key, expected);
}

uint8_t toByte(const rapidjson::Value& v) {
    double d = v.IsNumber() ? v.GetDouble() : 0.0;
    if (!std::isfinite(d)) d = 0.0;
    // Rounds to the nearest whole number before clamping: 127.5 gives 128, 300 gives 255 and -4
    // gives 0.
    return static_cast<uint8_t>(std::clamp(std::lround(d), 0L, 255L));
}
}  // namespace

bool JsonFile::load(const std::string& file, rapidjson::Document& doc, const char* what) {
    std::string text;
    if (!FileUtils::getInstance()->getContents(file, text)) {
        log("%s: cannot read %s", what, file.c_str());
        return false;
    }
    return parse(text, file, doc, what);
}

bool JsonFile::parse(const std::string& text, const std::string& source, rapidjson::Document& doc,
                     const char* what) {
    std::string error;
    if (!JsonReader::parse(text, doc, &error)) {
        log("%s: %s is not valid JSON (%s)", what, source.c_str(), error.c_str());
        return false;
    }
    // The getters call FindMember, which rapidjson allows on objects only. Valid JSON such as [1,
    // 2] therefore has to be refused here, before a caller looks up a key.
    if (!doc.IsObject()) {
        log("%s: %s does not hold a JSON object", what, source.c_str());
        return false;
    }
    return true;
}

float JsonFile::getFloat(const rapidjson::Value& obj, const char* key, float fallback,
                         const std::string& file) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return fallback;
    if (!it->value.IsNumber()) {
        logWrongType(file, key, "a number");
        return fallback;
    }
    double d = it->value.GetDouble();
    // The range is checked while the value is still a double, because converting one beyond
    // float's range is undefined. 1e39 is a fine double but exceeds the largest float, about
    // 3.4e38, so it gives the fallback.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        logWrongType(file, key, "a finite number");
        return fallback;
    }
    return static_cast<float>(d);
}

int JsonFile::getInt(const rapidjson::Value& obj, const char* key, int fallback,
                     const std::string& file) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return fallback;
    // IsInt() holds only for whole numbers that fit in 32 bits. 3000000000 is too large and 3.0 is
    // stored as a double, so both give the fallback.
    if (!it->value.IsInt()) {
        logWrongType(file, key, "an integer");
        return fallback;
    }
    return it->value.GetInt();
}

bool JsonFile::getBool(const rapidjson::Value& obj, const char* key, bool fallback,
                       const std::string& file) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return fallback;
    if (!it->value.IsBool()) {
        logWrongType(file, key, "true or false");
        return fallback;
    }
    return it->value.GetBool();
}

std::string JsonFile::getString(const rapidjson::Value& obj, const char* key,
                                const std::string& fallback, const std::string& file) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return fallback;
    if (!it->value.IsString()) {
        logWrongType(file, key, "a string");
        return fallback;
    }
    // The length is passed along so that a string with an escaped zero character inside is not cut
    // short there.
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

bool JsonFile::getColor(const rapidjson::Value& obj, const char* key, Color3B& rgb, uint8_t* alpha,
                        const std::string& file) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return false;
    const rapidjson::Value& v = it->value;
    if (!v.IsArray() || v.Size() < 3 || v.Size() > 4) {
        logWrongType(file, key, "an array [r, g, b] or [r, g, b, a]");
        return false;
    }
    // Every component is checked before anything is written, so on false the caller's rgb and
    // alpha still hold the defaults it put there.
    for (const auto& component : v.GetArray())
        if (!component.IsNumber()) {
            logWrongType(file, key, "an array of numbers");
            return false;
        }
    rgb = Color3B(toByte(v[0]), toByte(v[1]), toByte(v[2]));
    if (alpha) *alpha = v.Size() == 4 ? toByte(v[3]) : 255;
    return true;
}

}  // namespace engine
