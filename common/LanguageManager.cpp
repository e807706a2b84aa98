/*
 * Serves localised texts and leaderboard strings from two JSON tables held in memory. The first
 * getInstance() runs the constructor, which picks the string file from the device language and
 * passes both files through loadDocument(). Look-ups afterwards only search those documents, so a
 * table that failed to load behaves as an empty one.
 */
#include "common/LanguageManager.h"

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonReader.h"

namespace {
const char* const kEnglishFile = "json/english.json";
const char* const kRussianFile = "json/ru.json";
const char* const kLeaderboardFile = "json/leaderboard.json";
}  // namespace

LanguageManager* LanguageManager::_instance = nullptr;

LanguageManager* LanguageManager::getInstance() {
    if (!_instance) _instance = new LanguageManager();
    return _instance;
}

// Pointers obtained earlier from getInstance() dangle after this call. Deleting null is harmless
// when no instance exists.
void LanguageManager::destroyInstance() {
    delete _instance;
    _instance = nullptr;
}

std::string LanguageManager::stringFileForLanguage(const std::string& languageCode) {
    // The match is exact: "ru" selects the Russian file, while "RU" or "ru-RU" falls through to
    // English.
    return languageCode == "ru" ? kRussianFile : kEnglishFile;
}

// The leaderboard table is read only when the string table loaded.
LanguageManager::LanguageManager()
    : stringFile_(stringFileForLanguage(engine::Application::getCurrentLanguageCode())) {
    // A new rapidjson document is null, and FindMember() requires an object. Starting both as
    // empty objects lets look-ups run after a failed load.
    strings_.SetObject();
    leaderboards_.SetObject();
    if (!loadDocument(stringFile_, strings_)) {
        engine::log("LanguageManager: %s not loaded; %s is not read either", stringFile_.c_str(),
                    kLeaderboardFile);
        return;
    }
    // The result is not needed: on failure the table stays an empty object and
    // getLeaderboardString() returns "".
    loadDocument(kLeaderboardFile, leaderboards_);
}

bool LanguageManager::loadDocument(const std::string& file, rapidjson::Document& document) {
    std::string text;
    if (!engine::FileUtils::getInstance()->getContents(file, text)) {
        engine::log("LanguageManager: %s is missing", file.c_str());
        return false;
    }
    size_t lastBrace = text.rfind('}');
    if (lastBrace == std::string::npos) {
        engine::log("LanguageManager: %s holds no JSON object", file.c_str());
        return false;
    }
    // Trailing bytes would otherwise make the parse fail. For {"a":"b"} followed by a newline,
    // lastBrace is 8 and the text is cut to 9 characters.
    text.resize(lastBrace + 1);
    rapidjson::Document parsed;
    std::string error;
    if (!engine::JsonReader::parse(text, parsed, &error)) {
        engine::log("LanguageManager: %s does not parse: %s", file.c_str(), error.c_str());
        return false;
    }
    if (!parsed.IsObject()) {
        engine::log("LanguageManager: %s is not a JSON object", file.c_str());
        return false;
    }
    // Swapping comes last, so a failed load never touches the caller's document. The swap also
    // exchanges the allocators, so the strings outlive the local document.
    document.Swap(parsed);
    return true;
}

std::string LanguageManager::getStringForKey(std::string key) {
    auto member = strings_.FindMember(key.c_str());
    if (member == strings_.MemberEnd() || !member->value.IsString()) {
        engine::log("LanguageManager: no text for key \"%s\" in %s", key.c_str(),
                    stringFile_.c_str());
        return "";
    }
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

std::string LanguageManager::getLeaderboardString(int index) {
    // Stays null unless the nesting is right. With {"resources":{"string":[{"#text":"x"}]}}, index
    // 0 gives "x" and index 1 is logged and gives "".
    const rapidjson::Value* list = nullptr;
    auto resources = leaderboards_.FindMember("resources");
    if (resources != leaderboards_.MemberEnd() && resources->value.IsObject()) {
        auto strings = resources->value.FindMember("string");
        if (strings != resources->value.MemberEnd() && strings->value.IsArray())
            list = &strings->value;
    }
    // The negative test must precede the cast, because SizeType is unsigned.
    if (!list || index < 0 || static_cast<rapidjson::SizeType>(index) >= list->Size()) {
        engine::log("LanguageManager: no leaderboard entry %d in %s", index, kLeaderboardFile);
        return "";
    }
    const rapidjson::Value& entry = (*list)[static_cast<rapidjson::SizeType>(index)];
    if (entry.IsObject()) {
        auto text = entry.FindMember("#text");
        if (text != entry.MemberEnd() && text->value.IsString())
            return std::string(text->value.GetString(), text->value.GetStringLength());
    }
    engine::log("LanguageManager: leaderboard entry %d in %s holds no \"#text\" text", index,
                kLeaderboardFile);
    return "";
}
