/*
 * Converts a level between its two JSON texts and the in-memory LevelDocument, and makes
 * single-cell edits to it. readLevel parses the level file first, because that file names the
 * scene and gives the counts of placeholders to look up there; readScene then supplies positions,
 * and fruits are joined from scene places and base-list codes. levelText and sceneText go the
 * other way, deriving counts, flags and the number of rows from the lists instead of storing them.
 * Bubbles, anchors and electrics are separate lists linked only by equal coordinates, so erase and
 * placeFruit clear the cell in each of them.
 */
#include "hosts/editor/LevelDocument.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/platform/JsonReader.h"
#include "hosts/editor/JsonText.h"

namespace editor {

const char* const kRussianDescriptionKey = "description_ru";
const char* const kStarTargetsKey = "star_targets";

namespace {

using rapidjson::Value;

// The keys of a level file in the order the generator writes them.
const char* const kLevelKeys[] = {
    "level_id",          "game_type",    "filename",   "description",
    "description_ru",    "no_of_rows",   "timer",      "isContainFruit",
    "isContainElectric", "bubble_size",  "fruit_size", "color_size",
    "shooting_size",     "star_targets", "base_list",  "electric_list"};

// Decides who handles a key: a listed one is rebuilt by knownValue, another is kept as JSON text
// in otherMembers. A key added to the table therefore needs a branch in knownValue too, or it
// drops out of the written file.
bool isLevelKey(const std::string& name) {
    for (const char* key : kLevelKeys)
        if (name == key) return true;
    return false;
}

// The text form lets the value outlive the parsed file it came from; levelText parses it again
// when writing.
std::string compact(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Takes out each match, duplicates included, and reports whether there was one, which the edits
// use for their own result.
template <typename Items>
bool removeAll(Items& items, const BoardPoint& at) {
    const size_t before = items.size();
    items.erase(std::remove(items.begin(), items.end(), at), items.end());
    return items.size() != before;
}

// x goes in before y, the order jsontext::isPoint needs to keep the point on one line.
Value pointValue(int x, int y, rapidjson::Document::AllocatorType& a) {
    Value point(rapidjson::kObjectType);
    point.AddMember("x", x, a);
    point.AddMember("y", y, a);
    return point;
}

Value pointList(const std::vector<BoardPoint>& points, rapidjson::Document::AllocatorType& a) {
    Value list(rapidjson::kArrayType);
    for (const BoardPoint& p : points) list.PushBack(pointValue(p.x, p.y, a), a);
    return list;
}

// The value of a known key as the level gives it; false when the key is left out.
bool knownValue(const LevelDocument& level, const std::string& key, Value* out,
                rapidjson::Document::AllocatorType& a) {
    auto text = [&](const std::string& s) { out->SetString(s.c_str(), s.size(), a); };
    if (key == "level_id")
        out->SetInt(level.levelId);
    else if (key == "game_type")
        out->SetInt(level.gameType);
    else if (key == "filename")
        text(level.fileName);
    else if (key == "description")
        text(level.description);
    else if (key == kRussianDescriptionKey) {
        // A file that had the key keeps it even when the text is empty; a level without it gains
        // the key only once there is a text.
        const bool had = std::find(level.memberOrder.begin(), level.memberOrder.end(), key) !=
                         level.memberOrder.end();
        if (!had && level.descriptionRu.empty()) return false;
        text(level.descriptionRu);
    } else if (key == "no_of_rows")
        out->SetInt(level.rows());
    else if (key == "timer")
        out->SetInt(level.timer);
    else if (key == "isContainFruit")
        out->SetBool(level.isFruitLevel());
    else if (key == "isContainElectric")
        out->SetBool(!level.electrics.empty());
    else if (key == "bubble_size")
        out->SetInt(static_cast<int>(level.bubbles.size()));
    else if (key == "fruit_size")
        out->SetInt(static_cast<int>(level.fruits.size()));
    else if (key == "color_size")
        out->SetInt(level.colours);
    else if (key == "shooting_size")
        out->SetInt(level.shots);
    else if (key == "base_list") {
        // In a fruit level the entry's x carries the fruit's code, not a place: a fruit of code 23
        // with baseY 4 is written as {"x": 23, "y": 4}. The list follows the order of fruits,
        // since readLevel pairs the two by index. Points in anchors are not written while there is
        // a fruit.
        if (level.isFruitLevel()) {
            out->SetArray();
            for (const Fruit& f : level.fruits) out->PushBack(pointValue(f.code, f.baseY, a), a);
        } else {
            *out = pointList(level.anchors, a);
        }
    } else if (key == "electric_list")
        *out = pointList(level.electrics, a);
    else if (key == kStarTargetsKey) {
        if (level.starTargets.empty()) return false;
        out->SetArray();
        for (int score : level.starTargets) out->PushBack(score, a);
    } else
        return false;
    return true;
}

// Reads of the level file, each noting what it could not take as it is.
class FieldReader {
  public:
    // Holds the object by reference, so the parsed document must outlive the reader; notes may be
    // null, and then messages are dropped.
    FieldReader(const Value& object, std::vector<std::string>* notes)
        : object_(object), notes_(notes) {}

    // A missing key gives the fallback silently; a present one of another type, 3.0 included,
    // gives it with a note.
    int integer(const char* key, int fallback = 0) {
        auto it = object_.FindMember(key);
        if (it == object_.MemberEnd()) return fallback;
        if (it->value.IsInt()) return it->value.GetInt();
        note(std::string("\"") + key + "\" is not a whole number; it reads as " +
             std::to_string(fallback));
        return fallback;
    }
    bool flag(const char* key) {
        auto it = object_.FindMember(key);
        return it != object_.MemberEnd() && it->value.IsTrue();
    }
    std::string text(const char* key) {
        auto it = object_.FindMember(key);
        if (it == object_.MemberEnd()) return "";
        if (it->value.IsString()) return {it->value.GetString(), it->value.GetStringLength()};
        note(std::string("\"") + key + "\" is not a text; it reads as empty");
        return "";
    }
    std::vector<BoardPoint> points(const char* key) {
        std::vector<BoardPoint> out;
        auto it = object_.FindMember(key);
        if (it == object_.MemberEnd() || !it->value.IsArray()) return out;
        for (const Value& entry : it->value.GetArray()) {
            // A malformed entry still takes its slot, with the coordinate it lacks left at the
            // BoardPoint default, because readLevel matches base-list entries to fruits by index.
            BoardPoint p;
            if (entry.IsObject() && entry.HasMember("x") && entry["x"].IsInt())
                p.x = entry["x"].GetInt();
            if (entry.IsObject() && entry.HasMember("y") && entry["y"].IsInt())
                p.y = entry["y"].GetInt();
            out.push_back(p);
        }
        return out;
    }
    std::vector<int> integers(const char* key) {
        std::vector<int> out;
        auto it = object_.FindMember(key);
        if (it == object_.MemberEnd()) return out;
        if (!it->value.IsArray()) {
            note(std::string("\"") + key + "\" is not a list; it is left out");
            return out;
        }
        for (const Value& entry : it->value.GetArray())
            out.push_back(entry.IsInt() ? entry.GetInt() : 0);
        return out;
    }
    void note(const std::string& what) {
        if (notes_) notes_->push_back(what);
    }

  private:
    const Value& object_;
    std::vector<std::string>* notes_;
};

// Rounds up after limiting the value to a million either way, which keeps the cast to int in
// range. 12.2 gives 13 and -12.5 gives -12, both setting fractional; the flag is never cleared
// here, so one flag can gather over many nodes. A missing or non-numeric key reads as 0.
int wholeUp(const Value& node, const char* key, bool* fractional) {
    auto it = node.FindMember(key);
    if (it == node.MemberEnd() || !it->value.IsNumber()) return 0;
    const double v = it->value.GetDouble();
    if (v != std::floor(v)) *fractional = true;
    return static_cast<int>(std::ceil(std::max(-1.0e6, std::min(1.0e6, v))));
}

// Looks at direct children only and returns the first with the name. The pointer aims into the
// parsed scene, so it lasts only as long as that document.
const Value* childNamed(const Value& node, const std::string& name) {
    auto children = node.FindMember("children");
    if (children == node.MemberEnd() || !children->value.IsArray()) return nullptr;
    for (const Value& child : children->value.GetArray()) {
        auto n = child.FindMember("name");
        if (child.IsObject() && n != child.MemberEnd() && n->value.IsString() &&
            name == n->value.GetString())
            return &child;
    }
    return nullptr;
}

void readScene(const std::string& text, const std::string& name, LevelDocument* level,
               int fruitCount, std::vector<BoardPoint>* fruitPlaces, FieldReader& reader) {
    rapidjson::Document scene;
    std::string error;
    if (!engine::JsonReader::parse(text, scene, &error, engine::JsonReader::kExactNumbers) ||
        !scene.IsObject()) {
        reader.note("the board scene \"" + name + "\" is not JSON (" + error +
                    "); its board is empty");
        return;
    }
    for (auto it = scene.MemberBegin(); it != scene.MemberEnd(); ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        // Each header value is kept as ready JSON text, which sceneText copies out unquoted. Keys
        // that followed "root" are gathered as well and will be written before it.
        if (key != "root") level->sceneHead.emplace_back(key, jsontext::oneLine(it->value, true));
    }
    auto root = scene.FindMember("root");
    const Value* main = root != scene.MemberEnd() && root->value.IsObject()
                            ? childNamed(root->value, "main_node")
                            : nullptr;
    if (!main) {
        reader.note("the board scene \"" + name + "\" has no \"main_node\"; its board is empty");
        return;
    }
    bool fractional = false;
    auto place = [&](const char* format, int count, std::vector<BoardPoint>* into) {
        // The count comes from the level file, so nodes numbered past it are not read. Numbers
        // start at 1, and a gap is noted and skipped: with bubble_size 3 and no bubble_2, the list
        // holds bubble_1 and bubble_3.
        for (int i = 1; i <= count; ++i) {
            char key[32];
            snprintf(key, sizeof key, format, i);
            const Value* node = childNamed(*main, key);
            if (!node) {
                reader.note(std::string("the board scene has no placeholder \"") + key + "\"");
                continue;
            }
            into->push_back({wholeUp(*node, "x", &fractional), wholeUp(*node, "y", &fractional)});
        }
    };
    place("bubble_%d", reader.integer("bubble_size"), &level->bubbles);
    place("fruit_%d", fruitCount, fruitPlaces);
    if (fractional)
        reader.note("placeholders off whole numbers are rounded up, as the game places them");
}

}  // namespace

LevelDocument LevelDocument::blank(int level) {
    LevelDocument doc;
    doc.levelId = level;
    doc.fileName = defaultSceneName(level);
    doc.asciiStrings = false;  // as the shipped level files keep their Russian texts
    // These are JSON texts, not plain strings: 1.0 stays 1.0 in the written scene.
    doc.sceneHead = {{"version", "1"}, {"duration", "0"}, {"speed", "1.0"}};
    return doc;
}

std::string LevelDocument::defaultSceneName(int level) {
    return "levels/level" + std::to_string(level) + ".csb";
}

int LevelDocument::rows() const {
    std::set<int> heights;
    for (const BoardPoint& p : placeholders()) heights.insert(p.y);
    return static_cast<int>(heights.size());
}

// Fruits win over bubbles, and an electric point counts only where a bubble stands; alone, it
// leaves the cell Empty.
Piece LevelDocument::pieceAt(const BoardPoint& at) const {
    if (fruitIndexAt(at) >= 0) return Piece::Fruit;
    if (std::find(bubbles.begin(), bubbles.end(), at) == bubbles.end()) return Piece::Empty;
    return isElectric(at) ? Piece::Electric : Piece::Bubble;
}

int LevelDocument::fruitIndexAt(const BoardPoint& at) const {
    for (size_t i = 0; i < fruits.size(); ++i)
        if (fruits[i].at == at) return static_cast<int>(i);
    return -1;
}

// While there is a fruit, the anchors list is ignored and the first fruit is the sole anchor.
// Points left in anchors count again when the last fruit is gone.
bool LevelDocument::isAnchor(const BoardPoint& at) const {
    if (isFruitLevel()) return fruits.front().at == at;
    return std::find(anchors.begin(), anchors.end(), at) != anchors.end();
}

bool LevelDocument::isElectric(const BoardPoint& at) const {
    return std::find(electrics.begin(), electrics.end(), at) != electrics.end();
}

std::vector<BoardPoint> LevelDocument::placeholders() const {
    std::vector<BoardPoint> all = bubbles;
    for (const Fruit& f : fruits) all.push_back(f.at);
    return all;
}

bool LevelDocument::placeBubble(const BoardPoint& at) {
    switch (pieceAt(at)) {
        case Piece::Bubble:
            return false;
        case Piece::Electric:
            return removeAll(electrics, at);
        case Piece::Fruit:
            fruits.erase(fruits.begin() + fruitIndexAt(at));
            break;
        case Piece::Empty:
            break;
    }
    // Bottom row first, left to right: the order the board tests hits in.
    bubbles.insert(std::upper_bound(bubbles.begin(), bubbles.end(), at), at);
    return true;
}

// On a fruit only the code changes, so its rank and baseY stay. Elsewhere the cell's bubble and
// points go and the fruit is appended last, which makes it the anchor only when it is the sole
// fruit on the board.
bool LevelDocument::placeFruit(const BoardPoint& at, int code) {
    const int index = fruitIndexAt(at);
    if (index >= 0) {
        if (fruits[index].code == code) return false;
        fruits[index].code = code;
        return true;
    }
    removeAll(bubbles, at);
    removeAll(anchors, at);
    removeAll(electrics, at);
    fruits.push_back({at, code, 0});
    return true;
}

bool LevelDocument::setElectric(const BoardPoint& at, bool on) {
    if (!on) return removeAll(electrics, at);
    bool changed = false;
    // placeBubble is called only for these two pieces: it turns either into a bubble, but on a
    // cell already electric it would take the point away.
    if (pieceAt(at) == Piece::Fruit || pieceAt(at) == Piece::Empty) changed = placeBubble(at);
    if (!isElectric(at)) {
        electrics.push_back(at);
        changed = true;
    }
    return changed;
}

bool LevelDocument::setAnchor(const BoardPoint& at, bool on) {
    const int fruit = fruitIndexAt(at);
    // A fruit cannot be switched off as the anchor; another fruit has to be moved to the front
    // instead.
    if (!on) return fruit < 0 && removeAll(anchors, at);
    if (fruit > 0) {
        // Moves the fruit to the front and shifts those before it by one, keeping their order:
        // with fruit 2, A B C D becomes C A B D.
        std::rotate(fruits.begin(), fruits.begin() + fruit, fruits.begin() + fruit + 1);
        return true;
    }
    if (fruit == 0) return false;
    bool changed = pieceAt(at) == Piece::Empty && placeBubble(at);
    if (std::find(anchors.begin(), anchors.end(), at) == anchors.end()) {
        anchors.push_back(at);
        changed = true;
    }
    return changed;
}

bool LevelDocument::erase(const BoardPoint& at) {
    bool changed = removeAll(bubbles, at);
    // removeAll stands before the || so that it runs even when changed is already true; the other
    // way round, a bubble's anchor and electric points would stay behind.
    changed = removeAll(anchors, at) || changed;
    changed = removeAll(electrics, at) || changed;
    const int fruit = fruitIndexAt(at);
    if (fruit >= 0) {
        fruits.erase(fruits.begin() + fruit);
        changed = true;
    }
    return changed;
}

// The file's own keys come first in their order, then the generator's keys it lacked. Kept members
// are checked before known ones, and a key that neither can supply is left out.
std::string levelText(const LevelDocument& level) {
    std::vector<std::string> order = level.memberOrder;
    for (const char* key : kLevelKeys)
        if (std::find(order.begin(), order.end(), key) == order.end()) order.push_back(key);
    rapidjson::Document file(rapidjson::kObjectType);
    auto& a = file.GetAllocator();
    for (const std::string& key : order) {
        Value value;
        auto other = level.otherMembers.find(key);
        if (other != level.otherMembers.end()) {
            rapidjson::Document kept;
            engine::JsonReader::parse(other->second, kept, nullptr,
                                      engine::JsonReader::kExactNumbers);
            // A deep copy into the file's allocator, because kept is destroyed at the end of each
            // round.
            value.CopyFrom(kept, a);
        } else if (!knownValue(level, key, &value, a)) {
            continue;
        }
        file.AddMember(Value(key.c_str(), static_cast<rapidjson::SizeType>(key.size()), a), value,
                       a);
    }
    return jsontext::indented(file, 0, level.asciiStrings) + "\n";
}

// Nodes are numbered from 1 by list position, so erasing a bubble renumbers those after it. The
// bubble_size and fruit_size that levelText writes match these nodes as long as both texts come
// from the same document state.
std::string sceneText(const LevelDocument& level) {
    std::string out = "{";
    for (size_t i = 0; i < level.sceneHead.size(); ++i)
        out += jsontext::quoted(level.sceneHead[i].first, true) + ": " + level.sceneHead[i].second +
               ", ";
    if (!level.sceneHead.empty()) out.erase(out.size() - 1);
    out += "\n\"root\": {\"kind\": \"Node\", \"name\": \"root\", \"children\": [\n";
    out += "  {\"kind\": \"Node\", \"name\": \"main_node\", \"x\": 0, \"y\": 0, \"children\": ";
    std::vector<std::string> nodes;
    auto node = [&](const std::string& name, const BoardPoint& p) {
        nodes.push_back("    {\"kind\": \"Node\", \"name\": \"" + name + "\", \"x\": " +
                        std::to_string(p.x) + ", \"y\": " + std::to_string(p.y) + "}");
    };
    for (size_t i = 0; i < level.bubbles.size(); ++i)
        node("bubble_" + std::to_string(i + 1), level.bubbles[i]);
    for (size_t i = 0; i < level.fruits.size(); ++i)
        node("fruit_" + std::to_string(i + 1), level.fruits[i].at);
    if (nodes.empty()) {
        out += "[]}";
    } else {
        out += "[\n";
        for (size_t i = 0; i < nodes.size(); ++i)
            out += nodes[i] + (i + 1 < nodes.size() ? ",\n" : "\n");
        out += "  ]}";
    }
    return out + "\n]}}\n";
}

// Builds into a local doc and moves it out at the end, so a false return leaves *level untouched.
// Once the file is known to have a "level_id", later trouble with fields or the scene gives notes,
// not failure.
bool readLevel(const std::string& text, const SceneSource& readSceneFile, LevelDocument* level,
               std::vector<std::string>* notes) {
    rapidjson::Document file;
    std::string error;
    // Numbers are read exactly: a double written back as its shortest text reads back the same.
    if (!engine::JsonReader::parse(text, file, &error, engine::JsonReader::kExactNumbers) ||
        !file.IsObject()) {
        if (notes) notes->push_back("the level file is not a JSON object (" + error + ")");
        return false;
    }
    if (!file.HasMember("level_id")) {
        if (notes) notes->push_back("the level file has no \"level_id\"");
        return false;
    }
    LevelDocument doc;
    FieldReader read(file, notes);
    for (auto it = file.MemberBegin(); it != file.MemberEnd(); ++it) {
        const std::string name(it->name.GetString(), it->name.GetStringLength());
        doc.memberOrder.push_back(name);
        if (!isLevelKey(name)) doc.otherMembers[name] = compact(it->value);
    }
    doc.asciiStrings = !jsontext::hasRawUtf8(text);
    doc.levelId = read.integer("level_id");
    doc.gameType = read.integer("game_type");
    doc.fileName = read.text("filename");
    doc.description = read.text("description");
    doc.descriptionRu = read.text(kRussianDescriptionKey);
    doc.timer = read.integer("timer");
    doc.colours = read.integer("color_size");
    doc.shots = read.integer("shooting_size");
    doc.starTargets = read.integers(kStarTargetsKey);
    const bool fruitLevel = read.flag("isContainFruit");
    const std::vector<BoardPoint> base = read.points("base_list");
    if (read.flag("isContainElectric")) {
        doc.electrics = read.points("electric_list");
    } else if (!read.points("electric_list").empty()) {
        read.note("electric points on a level without electric bubbles are left out");
    }
    std::vector<BoardPoint> fruitPlaces;
    std::string scene;
    if (doc.fileName.empty() || !readSceneFile(doc.fileName, &scene)) {
        read.note("the board scene \"" + doc.fileName + "\" cannot be read; its board is empty");
        // A blank level's header stands in, so a scene written from this document still has one.
        doc.sceneHead = LevelDocument::blank(0).sceneHead;
    } else {
        readScene(scene, doc.fileName, &doc, fruitLevel ? read.integer("fruit_size") : 0,
                  &fruitPlaces, read);
    }
    if (fruitLevel) {
        // Pairs scene places with base entries by index: an entry {"x": 23, "y": 4} gives code 23
        // and baseY 4. A place past the end of the list gets kFirstFruit, which is 21, and a note.
        for (size_t i = 0; i < fruitPlaces.size(); ++i) {
            Fruit f{fruitPlaces[i], LevelDocument::kFirstFruit, 0};
            if (i < base.size()) {
                f.code = base[i].x;
                f.baseY = base[i].y;
            } else {
                read.note("fruit " + std::to_string(i + 1) +
                          " has no code in the base list; it gets " + std::to_string(f.code));
            }
            doc.fruits.push_back(f);
        }
    } else {
        doc.anchors = base;
    }
    *level = std::move(doc);
    return true;
}

}  // namespace editor
