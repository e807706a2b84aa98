/*
 * Turns a level's JSON file into the settings a game is set up from. The constructor runs the
 * whole read: the file's text, a parse, then one field at a time through a reader that logs a bad
 * value and goes on with a default. The early returns come before the first setting is stored, so
 * a file that fails as a whole leaves the in-class defaults. Afterwards the setters clamp the two
 * point counts and the getters check indices against those counts, which keeps access to the fixed
 * arrays in bounds.
 */
#include "game/LevelData.h"

#include <rapidjson/document.h>

#include <array>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonReader.h"

namespace {

using Object = rapidjson::Value::ConstObject;

// Reads the fields of one level file. Every value that is present but of the wrong kind is logged
// with the file and key and reads as the default; a missing key reads as the default silently.
class LevelFileReader {
  public:
    LevelFileReader(const std::string& fileName, const Object& object)
        : fileName_(fileName), object_(object) {}

    int integer(const char* key) const {
        auto it = object_.FindMember(key);
        if (it == object_.MemberEnd()) return 0;
        return integerValue(it->value, key);
    }

    // Only the JSON literal true is true.
    bool boolean(const char* key) const {
        auto it = object_.FindMember(key);
        if (it == object_.MemberEnd()) return false;
        if (!it->value.IsBool())
            engine::log("LevelData: %s: \"%s\" is not true or false; read as false",
                        fileName_.c_str(), key);
        // IsTrue is false for every other kind, so the number 1 or the text "true" is logged above
        // and still reads as false.
        return it->value.IsTrue();
    }

    std::string text(const char* key) const {
        auto it = object_.FindMember(key);
        if (it == object_.MemberEnd()) return "";
        if (!it->value.IsString()) {
            engine::log("LevelData: %s: \"%s\" is not a string; read as empty", fileName_.c_str(),
                        key);
            return "";
        }
        // The length is passed along so that a text with an escaped zero character inside it is
        // not cut short there.
        return std::string(it->value.GetString(), it->value.GetStringLength());
    }

    // Fills up to capacity points from the array under key; returns the number of points, 0 when
    // the key is missing or not an array.
    template <typename Point>
    int points(const char* key, Point* out, int capacity) const {
        auto it = object_.FindMember(key);
        if (it == object_.MemberEnd()) return 0;
        if (!it->value.IsArray()) {
            engine::log("LevelData: %s: \"%s\" is not a list; no points read", fileName_.c_str(),
                        key);
            return 0;
        }
        auto list = it->value.GetArray();
        int count = static_cast<int>(list.Size());
        if (count > capacity) {
            engine::log(
                "LevelData: %s: \"%s\" has %d points; the %d after the first %d are ignored",
                fileName_.c_str(), key, count, count - capacity, capacity);
            count = capacity;
        }
        // A bad entry still takes its slot, as (0, 0), so the points after it keep the indices
        // they have in the file.
        for (int i = 0; i < count; ++i) readPoint(list[i], key, i, out[i].x, out[i].y);
        return count;
    }

    // The three ascending scores under key; the old cut-offs, with a log line, for anything else.
    StarTargets starTargets(const char* key) const {
        StarTargets targets;
        auto it = object_.FindMember(key);
        if (it == object_.MemberEnd()) return targets;
        // The scores are gathered apart from targets, which therefore still holds the default
        // cut-offs if a later entry turns out bad. The size is asked only once IsArray holds,
        // since rapidjson requires an array there, and ok in the loop condition stops at the first
        // entry that is no integer.
        std::array<int, StarTargets::kCount> scores{};
        bool ok = it->value.IsArray() && it->value.Size() == StarTargets::kCount;
        for (int i = 0; ok && i < StarTargets::kCount; ++i) {
            ok = it->value[i].IsInt();
            if (ok) scores[i] = it->value[i].GetInt();
        }
        // Equal neighbours fail too: 100, 100, 300 is refused and the level keeps 0, 1501, 2501.
        if (!ok || !StarTargets::valid(scores)) {
            engine::log(
                "LevelData: %s: \"%s\" is not three ascending scores of 0 or more; the level "
                "keeps the stars of %s",
                fileName_.c_str(), key, targets.text().c_str());
            return targets;
        }
        targets.scores = scores;
        return targets;
    }

  private:
    // IsInt holds only for whole numbers that fit a signed 32-bit int, so both 3000000000 and 3.0
    // are logged and read as 0.
    int integerValue(const rapidjson::Value& value, const char* key) const {
        if (value.IsInt()) return value.GetInt();
        engine::log("LevelData: %s: \"%s\" is not a 32-bit integer; read as 0", fileName_.c_str(),
                    key);
        return 0;
    }

    void readPoint(const rapidjson::Value& entry, const char* key, int index, int& x,
                   int& y) const {
        // Both are zeroed first, so a point without "x" or "y" gets 0 for the missing one, with no
        // log line.
        x = 0;
        y = 0;
        // Names the entry in log lines, such as base_list[2], to which .x or .y is added below for
        // a bad coordinate.
        std::string where = std::string(key) + "[" + std::to_string(index) + "]";
        if (!entry.IsObject()) {
            engine::log("LevelData: %s: %s is not a point; read as (0, 0)", fileName_.c_str(),
                        where.c_str());
            return;
        }
        auto xMember = entry.FindMember("x");
        auto yMember = entry.FindMember("y");
        if (xMember != entry.MemberEnd()) x = integerValue(xMember->value, (where + ".x").c_str());
        if (yMember != entry.MemberEnd()) y = integerValue(yMember->value, (where + ".y").c_str());
    }

    // References, not copies: the name and the object must outlive the reader, as they do in
    // readFile.
    const std::string& fileName_;
    const Object& object_;
};

// Brings a count into the arrays' range: -1 becomes 0 and 12 becomes 10, each with a log line.
int clampPointCount(int value, const char* what) {
    if (value >= 0 && value <= LevelData::kMaxPoints) return value;
    int kept = value < 0 ? 0 : LevelData::kMaxPoints;
    engine::log("LevelData: %s count %d is outside 0 to %d; kept as %d", what, value,
                LevelData::kMaxPoints, kept);
    return kept;
}

}  // namespace

LevelData* LevelData::create(int levelNumber) {
    auto* data = new LevelData(levelNumber);
    data->autorelease();
    return data;
}

std::string LevelData::fileName(int levelNumber) {
    return "json/Level" + std::to_string(levelNumber) + ".json";
}

LevelData::LevelData(int levelNumber) {
    readFile(fileName(levelNumber));
}

void LevelData::readFile(const std::string& fileName) {
    fileText_ = engine::FileUtils::getInstance()->getStringFromFile(fileName);
    if (fileText_.empty()) {
        engine::log("LevelData: %s is missing or empty; the level keeps its defaults",
                    fileName.c_str());
        return;
    }
    // A byte-order mark that an editor left in front is not part of the JSON text.
    if (fileText_.compare(0, 3, "\xEF\xBB\xBF") == 0) fileText_.erase(0, 3);
    // Lives only for this call; text() copies strings out of it, so no setting points into the
    // document afterwards.
    rapidjson::Document document;
    std::string error;
    if (!engine::JsonReader::parse(fileText_, document, &error)) {
        engine::log("LevelData: %s is not valid JSON (%s); the level keeps its defaults",
                    fileName.c_str(), error.c_str());
        return;
    }
    // The kind is tested first because HasMember may only be asked of an object. Only the presence
    // of "level_id" counts here: one of the wrong kind passes and later reads as 0.
    if (!document.IsObject() || !document.HasMember("level_id")) {
        engine::log("LevelData: %s has no \"level_id\"; the level keeps its defaults",
                    fileName.c_str());
        return;
    }

    // The cast picks the const GetObject, which gives the ConstObject the reader takes. It is a
    // named local because the reader refers to it for all the reads below.
    const Object object = static_cast<const rapidjson::Document&>(document).GetObject();
    LevelFileReader read(fileName, object);
    levelID_ = read.integer("level_id");
    gameType_ = read.integer("game_type");
    fileName_ = read.text("filename");
    description_ = read.text("description");
    russianDescription_ = read.text("description_ru");
    rows_ = read.integer("no_of_rows");
    timer_ = read.integer("timer");
    containsFruit_ = read.boolean("isContainFruit");
    containsElectric_ = read.boolean("isContainElectric");
    bubbleSize_ = read.integer("bubble_size");
    fruitSize_ = read.integer("fruit_size");
    noOfColors_ = read.integer("color_size");
    moves_ = read.integer("shooting_size");
    // The count comes from the points actually stored, at most kMaxPoints, and not from a number
    // in the file.
    baseSize_ = read.points("base_list", basePoints_, kMaxPoints);
    electricSize_ = read.points("electric_list", electricPoints_, kMaxPoints);
    starTargets_ = read.starTargets("star_targets");
    // Set last, once every field has been gone through; single fields that fell back to a default
    // do not prevent it.
    read_ = true;
}

// Changes only the count. Raising it above the number of points read exposes entries that are
// still (0, 0).
void LevelData::setBaseSize(int value) {
    baseSize_ = clampPointCount(value, "base point");
}

void LevelData::setElectricSize(int value) {
    electricSize_ = clampPointCount(value, "electric point");
}

engine::Vec2 LevelData::pointAt(const IntPoint* points, int count, int index,
                                const char* what) const {
    // Checked against the current count rather than the capacity, so with 4 points index 4 is
    // refused although the array has room for it.
    if (index < 0 || index >= count) {
        engine::log("LevelData: %s point %d asked for, level %d has %d", what, index, levelID_,
                    count);
        return {};
    }
    const IntPoint& p = points[index];
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

engine::Vec2 LevelData::getBaseVec(int index) const {
    return pointAt(basePoints_, baseSize_, index, "base");
}

engine::Vec2 LevelData::getElectricVec(int index) const {
    return pointAt(electricPoints_, electricSize_, index, "electric");
}
