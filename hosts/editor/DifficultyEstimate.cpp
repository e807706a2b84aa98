/*
 * The part of the difficulty estimate that any runner shares: pausing, resetting, reading the
 * simulator's output and writing a playable copy of the level. Pausing and forgetting go through
 * the virtual methods a runner supplies, while clearResult() and readReport() set the figures the
 * getters return.
 */
#include "hosts/editor/DifficultyEstimate.h"

#include "engine/platform/JsonReader.h"
#include "hosts/editor/EditorChecks.h"
#include "hosts/editor/LevelFiles.h"

namespace editor {
namespace {

constexpr int kQuietLevel = 2;  // a level without a tutorial, for numbers outside the map

// A skill or figure that is missing or of the wrong type reads as 0 instead of failing the report.
SkillEstimate skillOf(const rapidjson::Value& skills, const char* name) {
    SkillEstimate s;
    auto it = skills.FindMember(name);
    if (it == skills.MemberEnd() || !it->value.IsObject()) return s;
    const rapidjson::Value& v = it->value;
    auto number = [&](const char* key) {
        auto m = v.FindMember(key);
        return m != v.MemberEnd() && m->value.IsNumber() ? m->value.GetDouble() : 0.0;
    };
    s.games = static_cast<int>(number("games"));
    s.wins = static_cast<int>(number("wins"));
    s.winRate = number("winRate");
    s.shotsUsed = number("shotsUsed");
    return s;
}

}  // namespace

int writePlayCopy(const LevelDocument& level, const std::string& root) {
    LevelDocument copy = level;
    const int number =
        level.levelId >= 1 && level.levelId <= kLastLevel ? level.levelId : kQuietLevel;
    copy.levelId = number;
    // The scene name follows the chosen number, so a level 75 is written as level 2 with that
    // number's default scene name.
    copy.fileName = LevelDocument::defaultSceneName(number);
    LevelFiles files(root);
    LevelFiles::writeWhole(files.levelPath(number), levelText(copy), nullptr);
    LevelFiles::writeWhole(files.scenePath(copy.fileName), sceneText(copy), nullptr);
    return number;
}

// The flag is kept even when nothing runs. A second call returns early, so holdRun() is not
// repeated.
void DifficultyEstimate::pause() {
    if (paused_) return;
    paused_ = true;
    if (running()) holdRun();
}

void DifficultyEstimate::resume() {
    if (!paused_) return;
    paused_ = false;
    if (running()) releaseRun();
}

void DifficultyEstimate::forget() {
    cancel();
    clearResult();
}

void DifficultyEstimate::clearResult() {
    error_.clear();
    done_ = false;
    played_ = 0;
    // Each seed counts for two games, one per skill: 4 seeds make 8, and 2 games played give a
    // progress of 0.25.
    total_ = 2 * seeds_;
    expert_ = casual_ = SkillEstimate();
}

bool DifficultyEstimate::readReport(const std::string& lines) {
    size_t from = 0;
    while (from < lines.size()) {
        size_t end = lines.find('\n', from);
        if (end == std::string::npos) end = lines.size();
        rapidjson::Document line;
        // Lines that are no JSON object with skills are passed over, and the first that fits ends
        // the search.
        if (engine::JsonReader::parse(lines.substr(from, end - from), line) && line.IsObject() &&
            line.HasMember("skills") && line["skills"].IsObject()) {
            expert_ = skillOf(line["skills"], "expert");
            casual_ = skillOf(line["skills"], "casual");
            played_ = total_;
            return true;
        }
        from = end + 1;
    }
    error_ = "the simulator gave no report";
    return false;
}

}  // namespace editor
