// One level as the editor holds it: the fields of its level file, the placeholders of its board
// scene (bubbles in file order, fruits in file order, the first of them the fruit level's anchor),
// its anchor and electric points, and what the editor needs to write the files back as they were
// (member order, members it does not edit, string escaping, the scene's header). A plain value:
// the undo history keeps copies. Reads and writes texts only; LevelFiles does the disk.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hosts/editor/LevelGrid.h"

namespace editor {

// What stands on a cell.
enum class Piece { Empty, Bubble, Electric, Fruit };

struct Fruit {
    BoardPoint at;
    int code = 21;
    int baseY = 0;  // the "y" of its base-list entry, which the game does not read
};

// The optional keys other parts of the game read: the Russian description and the star targets.
extern const char* const kRussianDescriptionKey;
extern const char* const kStarTargetsKey;

struct LevelDocument {
    static constexpr int kFirstFruit = 21;  // fruit pictures exist for codes 21 to 25
    static constexpr int kLastFruit = 25;

    int levelId = 0;
    int gameType = 1;
    int timer = 0;
    int colours = 3;
    int shots = 30;
    std::string fileName;
    std::string description;
    std::string descriptionRu;     // written only when set or when the file had the key
    std::vector<int> starTargets;  // empty: the key is left out (the game's old cut-offs)

    std::vector<BoardPoint> bubbles;  // "bubble_1" ... in this order
    std::vector<Fruit> fruits;        // "fruit_1" ... in this order
    std::vector<BoardPoint> anchors;  // the base list of a level without fruit
    std::vector<BoardPoint> electrics;

    // How the files were written.
    std::vector<std::string> memberOrder;             // the level file's keys as they came
    std::map<std::string, std::string> otherMembers;  // keys the editor leaves alone, as JSON
    bool asciiStrings = true;  // strings escaped to ASCII (Python's default) or kept as UTF-8
    std::vector<std::pair<std::string, std::string>> sceneHead;  // scene keys before "root"

    // A level with nothing on its board: shot-limited, three colours, thirty shots.
    static LevelDocument blank(int level);
    // The scene file a level of this number is given: "levels/level<N>.csb".
    static std::string defaultSceneName(int level);

    bool isFruitLevel() const { return !fruits.empty(); }
    // Distinct heights of the placeholders: the file's "no_of_rows".
    int rows() const;
    Piece pieceAt(const BoardPoint& at) const;
    int fruitIndexAt(const BoardPoint& at) const;  // -1 when none
    bool isAnchor(const BoardPoint& at) const;
    bool isElectric(const BoardPoint& at) const;
    // Every placeholder, bubbles then fruits.
    std::vector<BoardPoint> placeholders() const;

    // Edits of one cell; each returns whether the level changed.
    bool placeBubble(const BoardPoint& at);  // a fruit or an electric bubble becomes ordinary
    bool placeFruit(const BoardPoint& at, int code);
    bool setElectric(const BoardPoint& at, bool on);  // on: a bubble is made where there is none
    // On: a bubble becomes an anchor (one is made where there is none); a fruit becomes the first
    // fruit, which holds a fruit level up. Off: the anchor points there go.
    bool setAnchor(const BoardPoint& at, bool on);
    bool erase(const BoardPoint& at);  // the placeholder and every point there
};

// The level file's text as the game reads it.
std::string levelText(const LevelDocument& level);
// The board scene's text: "main_node" with a placeholder node per bubble and fruit.
std::string sceneText(const LevelDocument& level);

// Reads a level from its file's text and its board scene (readScene(name, &text) finds the
// scene file the level names; false when it is missing). False, with a note, when the level
// file is not a JSON object with "level_id"; a missing or broken scene gives a level without
// placeholders and a note. Notes say what the reading changed or could not read.
using SceneSource = std::function<bool(const std::string& name, std::string* text)>;
bool readLevel(const std::string& levelText, const SceneSource& readScene, LevelDocument* level,
               std::vector<std::string>* notes);

}  // namespace editor
