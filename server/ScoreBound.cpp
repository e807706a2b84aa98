#include "server/ScoreBound.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/platform/JsonReader.h"
#include "game/BoardRules.h"

namespace server {

namespace {

// The object of a JSON file; false with why it is not one. The assets folder comes from the
// command line, so its files may be anyone's: they are read through the depth limit.
bool readJson(const std::string& path, rapidjson::Document* doc, std::string* why) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *why = "missing or not readable";
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    if (!engine::JsonReader::parse(text.str(), *doc, why)) return false;
    if (doc->IsObject()) return true;
    *why = "not a JSON object";
    return false;
}

// The nodes named "bubble_..." below node, at any depth.
long long countBubbles(const rapidjson::Value& node, int depth) {
    if (!node.IsObject() || depth > 64) return 0;
    long long count = 0;
    auto name = node.FindMember("name");
    if (name != node.MemberEnd() && name->value.IsString() &&
        std::string(name->value.GetString()).rfind("bubble_", 0) == 0)
        ++count;
    auto children = node.FindMember("children");
    if (children != node.MemberEnd() && children->value.IsArray())
        for (const auto& child : children->value.GetArray())
            count += countBubbles(child, depth + 1);
    return count;
}

}  // namespace

long long ScoreBound::boundFor(long long bubbles, long long shots) {
    const BoardRules rules;
    const long long allShots = shots + rules.continueShots;
    const long long all = bubbles + allShots;
    const long long popped =
        rules.popPoints + static_cast<long long>(rules.groupBonusPerMember) * all;
    const long long fallen = rules.specialFallPoints + rules.fallExtraPoints;
    return all * std::max(popped, fallen) + rules.clearBonus + rules.shotLeftPoints * allShots;
}

bool ScoreBound::load(const std::string& assetsDir, std::string* error) {
    for (int level = 1; level <= kLevels; ++level) {
        const std::string levelPath = assetsDir + "/json/Level" + std::to_string(level) + ".json";
        rapidjson::Document doc;
        std::string why;
        if (!readJson(levelPath, &doc, &why)) {
            *error = "level file " + levelPath + " cannot be read: " + why;
            return false;
        }
        auto file = doc.FindMember("filename");
        auto shots = doc.FindMember("shooting_size");
        if (file == doc.MemberEnd() || !file->value.IsString() || shots == doc.MemberEnd() ||
            !shots->value.IsInt() || shots->value.GetInt() < 0) {
            *error = "level file " + levelPath + " names no board or no shots";
            return false;
        }
        rapidjson::Document board;
        const std::string boardPath = assetsDir + "/" + file->value.GetString();
        if (!readJson(boardPath, &board, &why)) {
            *error = "board file " + boardPath + " cannot be read: " + why;
            return false;
        }
        auto root = board.FindMember("root");
        long long bubbles = root == board.MemberEnd() ? 0 : countBubbles(root->value, 0);
        auto electric = doc.FindMember("electric_list");
        if (electric != doc.MemberEnd() && electric->value.IsArray())
            bubbles += electric->value.Size();
        bounds_[static_cast<size_t>(level)] = boundFor(bubbles, shots->value.GetInt());
    }
    return true;
}

long long ScoreBound::levelBound(int level) const {
    if (level < 1 || level > kLevels) return 0;
    return bounds_[static_cast<size_t>(level)];
}

long long ScoreBound::overallBound() const {
    long long sum = 0;
    for (long long b : bounds_) sum += b;
    return sum;
}

}  // namespace server
