// The checks while drawing: a sound board gets no problem; each broken board of the table gets
// the message that says what is wrong, at the place it is wrong.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hosts/editor/EditorChecks.h"
#include "hosts/editor/LevelEditor.h"
#include "hosts/editor/LevelFiles.h"

namespace {

using editor::BoardPoint;
using editor::LevelDocument;
using editor::Problem;
namespace grid = editor::grid;

// Breaks a board one way at a time and looks in the answer of checkLevel for the message and the
// places that belong to that break. Every case starts from soundLevel, which has no problem of its
// own, so what the check then finds comes from the edit. The shipped levels are read from the
// source assets and compared with a catalogue of all layouts, while the table passes no catalogue
// and so leaves the layout comparison out. The last test fills a catalogue by hand to tell an
// equal layout from a mirrored one.
BoardPoint at(int row, int column) {
    return grid::positionOf({row, column});
}

// Two full rows hanging from four anchors, every field in range.
LevelDocument soundLevel() {
    // The number 9 matters to the layout test below, which stores this same board as level 9 and
    // expects no message about it.
    LevelDocument doc = LevelDocument::blank(9);
    // Row 0 has 10 cells and row 1 has 11, so this makes 21 bubbles. Full rows are their own
    // mirror image, and the layout test relies on that.
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < grid::columnsIn(row); ++c) doc.placeBubble(at(row, c));
    // There are four anchors, so the one added by the first case of the table is reported as
    // anchor 5.
    for (int c : {0, 3, 6, 9}) doc.setAnchor(at(0, c), true);
    doc.description = "Pop every bubble.";
    // The bytes are spelled out as UTF-8. The exclamation mark is no hex digit, so the last escape
    // ends before it. The text has to differ from the English one and hold a Russian letter, as
    // two cases of the table show.
    doc.descriptionRu = "\xd0\x9b\xd0\xbe\xd0\xbf\xd0\xbd\xd0\xb8!";
    return doc;
}

// Gives one line for each problem and an empty string for none, so a failed comparison with ""
// prints the messages themselves instead of a bare count.
std::string joined(const std::vector<Problem>& problems) {
    std::string all;
    for (const Problem& p : problems) all += p.text + "\n";
    return all;
}

TEST(EditorChecksTest, ASoundLevelHasNoProblem) {
    EXPECT_EQ(joined(editor::checkLevel(soundLevel(), nullptr)), "");
}

// The shipped levels pass the level linter, so the editor finds nothing wrong with them either.
TEST(EditorChecksTest, EveryShippedLevelOpensWithoutAProblem) {
    const std::string root = KOLBARO_SOURCE_ASSETS;
    const editor::LayoutCatalogue others = editor::LayoutCatalogue::read(root);
    // A level missing from the catalogue would simply never be compared with the others, and the
    // loop below would pass without having tested it.
    EXPECT_EQ(others.layouts.size(), static_cast<size_t>(editor::kLastLevel));
    editor::LevelFiles files(root);
    for (int level = 1; level <= editor::kLastLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelDocument doc;
        ASSERT_TRUE(files.open(level, &doc, nullptr));
        // The catalogue also holds the level being checked, so an empty answer needs checkLevel to
        // pass over the entry with the level's own number.
        EXPECT_EQ(joined(editor::checkLevel(doc, &others)), "");
    }
}

TEST(EditorChecksTest, EachBrokenBoardIsToldWhatIsWrongAndWhere) {
    struct Case {
        const char* name;
        // Edits the document directly, without the editor's tools or history, so a case can build
        // a board that the tools would not draw.
        std::function<void(LevelDocument&)> breakIt;
        const char* message;             // a part of one problem's text
        std::vector<BoardPoint> places;  // that problem's places
    };
    const Case cases[] = {
        {"an anchor on no bubble",
         [](LevelDocument& d) { d.anchors.push_back(at(3, 3)); },
         "anchor 5 (352, 1551) is on no bubble",
         {at(3, 3)}},
        {"no anchor at all",
         [](LevelDocument& d) { d.anchors.clear(); },
         "no anchors: nothing holds the board up",
         {}},
        {"eleven anchors",
         [](LevelDocument& d) {
             // Four of these ten are anchors already and setting them again adds none, so row 0
             // ends with ten. The one on row 1 is the eleventh, and it alone is expected among the
             // places.
             for (int c = 0; c < 10; ++c) d.setAnchor(at(0, c), true);
             d.setAnchor(at(1, 0), true);
         },
         "11 anchors: the game reads the first 10",
         {at(1, 0)}},
        {"bubbles hanging from nothing",
         [](LevelDocument& d) {
             // Rows 2 and 3 stay empty, so these two touch each other but nothing that is held.
             // The expected places name row 5 before row 4, the reverse of the order in which they
             // are placed here.
             d.placeBubble(at(4, 2));
             d.placeBubble(at(5, 2));
         },
         "2 bubbles hang from no anchor",
         {at(5, 2), at(4, 2)}},
        {"an electric point on no bubble",
         [](LevelDocument& d) { d.electrics.push_back(at(6, 1)); },
         "electric point 1 (211, 1308) is on no bubble",
         {at(6, 1)}},
        {"a placeholder off the grid",
         [](LevelDocument& d) {
             // The height 1713 is that of row 1, where x runs 70, 164, 258 and so on; 100 falls
             // between two cells.
             d.bubbles.insert(d.bubbles.begin(), BoardPoint{100, 1713});
         },
         "the placeholder at (100, 1713) is off the grid",
         {BoardPoint{100, 1713}}},
        {"two placeholders on one cell",
         [](LevelDocument& d) { d.bubbles.push_back(at(0, 0)); },
         "two placeholders at (117, 1794)",
         {at(0, 0)}},
        {"a fruit code without a picture",
         [](LevelDocument& d) {
             // Code 21 is the lowest allowed, so only the second fruit is at fault, and the
             // message counts fruits from one.
             d.placeFruit(at(0, 4), 21);
             d.placeFruit(at(1, 5), 30);
         },
         "fruit 2 has code 30, not 21 to 25",
         {at(1, 5)}},
        {"anchors on bubbles of a fruit level",
         [](LevelDocument& d) { d.placeFruit(at(0, 4), 22); },
         "a fruit level hangs from its first fruit",
         {at(0, 0), at(0, 3), at(0, 6), at(0, 9)}},
        {"a timer on a shot-limited level",
         [](LevelDocument& d) { d.timer = 60; },
         "a timer of 60 s on game type 1",
         {}},
        {"a timed level without a clock",
         [](LevelDocument& d) { d.gameType = 3; },
         "a timer of 0 s on game type 3",
         {}},
        {"too many colours",
         [](LevelDocument& d) { d.colours = 12; },
         "12 colours, not 1 to 10",
         {}},
        {"one shot", [](LevelDocument& d) { d.shots = 1; }, "1 shots, not 2 to 120", {}},
        {"a shot past the most",
         [](LevelDocument& d) { d.shots = 121; },
         "121 shots, not 2 to 120",
         {}},
        {"a level past the map",
         [](LevelDocument& d) { d.levelId = 61; },
         "level 61 is not 1 to 60",
         {}},
        {"no English description",
         [](LevelDocument& d) { d.description.clear(); },
         "no description",
         {}},
        {"no Russian description",
         [](LevelDocument& d) { d.descriptionRu.clear(); },
         "no description in Russian",
         {}},
        {"the English text as the Russian one",
         [](LevelDocument& d) { d.descriptionRu = d.description; },
         "the Russian description is the English one",
         {}},
        {"a Russian description without a Russian letter",
         [](LevelDocument& d) { d.descriptionRu = "Pop them all!"; },
         "the Russian description has no Russian letter",
         {}},
        {"star targets out of order",
         [](LevelDocument& d) {
             // There are three scores, but the second is below the first.
             d.starTargets = {500, 400, 900};
         },
         "star targets want three scores",
         {}},
        {"an empty board",
         [](LevelDocument& d) {
             // The anchors go with the bubbles, or each of them would be left on no bubble.
             d.bubbles.clear();
             d.anchors.clear();
         },
         "no bubbles",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelDocument doc = soundLevel();
        c.breakIt(doc);
        const std::vector<Problem> problems = editor::checkLevel(doc, nullptr);
        const Problem* found = nullptr;
        // Other problems are allowed beside the expected one, since a single edit can break more
        // than one rule. If several texts match, the last is kept.
        for (const Problem& p : problems)
            if (p.text.find(c.message) != std::string::npos) found = &p;
        // Has to stop the test here, because the next line reads through the pointer. The message
        // lists what was found instead.
        ASSERT_NE(found, nullptr) << joined(problems);
        // Compares the points in order, so a case with several places must list them as checkLevel
        // does.
        EXPECT_EQ(found->places, c.places);
    }
}

TEST(EditorChecksTest, TheSameLayoutAsAnotherLevelMirroredOrNot) {
    const LevelDocument mine = soundLevel();
    editor::LayoutCatalogue others;
    const std::vector<BoardPoint> all = mine.placeholders();
    // Layouts are sets of points, so the order in which a level stores its bubbles plays no part
    // in the comparison.
    others.layouts[4] = std::set<BoardPoint>(all.begin(), all.end());
    // Level 5 is level 9's board with one bubble moved to the other side.
    LevelDocument lopsided = mine;
    lopsided.erase(at(1, 0));
    std::set<BoardPoint> mirrored;
    // Reflects across a field 1080 wide: the cell erased at x 70 leaves its gap at x 1010 in level
    // 5.
    for (const BoardPoint& p : lopsided.placeholders()) mirrored.insert({1080 - p.x, p.y});
    others.layouts[5] = mirrored;
    others.layouts[9] = others.layouts[4];  // the level itself as it was saved
    // The full board equals its own reflection, yet only the plain match is told, and only for
    // level 4. Level 5 lacks a bubble, and level 9 is the board itself.
    EXPECT_EQ(joined(editor::checkLevel(mine, &others)), "the same layout as level 4\n");
    EXPECT_EQ(joined(editor::checkLevel(lopsided, &others)), "the layout of level 5 mirrored\n");
}

}  // namespace
