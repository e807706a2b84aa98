// The editor's grid against the board core's snap; the editor's tools and its history: what each
// tool does to a cell, and a table of steps undone one by one back to the start and redone to the
// end, each undo giving the level as it was before that step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/BoardCore.h"
#include "hosts/editor/LevelEditor.h"

namespace {

using editor::BoardPoint;
using editor::GridCell;
using editor::LevelDocument;
using editor::LevelEditor;
using editor::Piece;
using editor::Tool;
namespace grid = editor::grid;

// Checks the hexagonal grid first, against known board positions and against the cells where
// BoardCore snaps a shot, and then the LevelEditor built on it. The editor tests draw through
// stroke, which makes one undoable step of all the cells it paints, and compare the resulting
// document. The history tests depend on that unit: one stroke or one field change is one undo, and
// an action that changes nothing is none.
BoardPoint at(int row, int column) {
    return grid::positionOf({row, column});
}

// The tool is chosen before the stroke begins, and every cell is painted between beginStroke and
// endStroke. That bracket joins them into a single step: four cells painted here are taken back by
// one undo.
void stroke(LevelEditor& e, Tool tool, const std::vector<GridCell>& cells) {
    e.setTool(tool);
    e.beginStroke();
    for (const GridCell& c : cells) e.paint(c);
    e.endStroke();
}

TEST(LevelGridTest, CellsArePlacedAsTheBoardFilesPlaceThem) {
    struct Case {
        GridCell cell;
        BoardPoint point;
    };
    // Cells are 94 apart and rows 81 apart, counted down from 1794. Even rows start at x 117 and
    // odd rows at 70, so cell (4, 3) lies at 117 + 3 * 94 = 399 and 1794 - 4 * 81 = 1470. Row 25
    // shows that heights may fall below zero.
    const Case cases[] = {
        {{0, 0}, {117, 1794}},   {{0, 9}, {963, 1794}}, {{1, 0}, {70, 1713}},
        {{1, 10}, {1010, 1713}}, {{4, 3}, {399, 1470}}, {{25, 5}, {540, -231}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid::positionOf(c.cell), c.point);
        GridCell back;
        ASSERT_TRUE(grid::cellAt(c.point, &back));
        EXPECT_EQ(back, c.cell);
        // The offset is about 36 units long, less than half the distance between neighbouring
        // cells (about 47), so the nearest cell has to stay the same.
        EXPECT_EQ(grid::nearestCell(c.point.x + 20.f, c.point.y - 30.f), c.cell);
        // Mirrored twice is itself; mirrored once lies across the middle of the field.
        EXPECT_EQ(grid::mirrored(grid::mirrored(c.cell)), c.cell);
        // Checked on the position, as the column alone would not show it: x 117 goes to 1080 - 117
        // = 963, and 540 goes to itself.
        EXPECT_EQ(grid::positionOf(grid::mirrored(c.cell)).x, grid::kFieldWidth - c.point.x);
    }
    // cellAt takes only exact positions, unlike nearestCell: a single unit off is refused. The
    // output pointer may be null when only the answer is wanted.
    EXPECT_FALSE(grid::cellAt({118, 1794}, nullptr));
    EXPECT_FALSE(grid::cellAt({70, 1794}, nullptr));  // an odd row's x in an even row
    EXPECT_FALSE(grid::isCell({0, 10}));              // even rows have 10 cells
    EXPECT_TRUE(grid::isCell({1, 10}));
}

TEST(LevelGridTest, NeighboursAreTheSixCellsAround) {
    // Every neighbour is 94 units away, or the diagonal of a row and half a cell.
    for (const GridCell cell : {GridCell{0, 0}, GridCell{1, 0}, GridCell{2, 5}, GridCell{3, 10}}) {
        const BoardPoint p = grid::positionOf(cell);
        for (const GridCell& n : grid::neighbours(cell)) {
            const BoardPoint q = grid::positionOf(n);
            // Squared whole numbers keep the comparison exact. Within a row the square is 8836; to
            // the next row it is 2209 + 6561 = 8770, so the two distances are almost equal but not
            // the same.
            const int d2 = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
            EXPECT_TRUE(d2 == 94 * 94 || d2 == 47 * 47 + 81 * 81) << cell.row << "," << n.row;
        }
    }
    // A cell away from the walls has all six neighbours, while cells at the edge return fewer
    // instead of placeholders.
    EXPECT_EQ(grid::neighbours({2, 5}).size(), 6u);
    EXPECT_EQ(grid::neighbours({0, 0}).size(), 3u);  // right and the two below
}

// The editor's cells are where the board core snaps a shot beside a bubble: each of the six near
// cells of a bubble on a cell lies within a unit of a neighbouring grid cell, and every neighbour
// inside the walls is one of them.
TEST(LevelGridTest, TheGridsCellsAreTheCellsTheSnapUses) {
    const BoardRules rules;
    const double r = rules.bubbleRadius;
    // The cells cover both walls, both kinds of row and a row far below the top, as the half-cell
    // shift and the walls decide which neighbours exist.
    for (const GridCell cell :
         {GridCell{1, 0}, GridCell{2, 4}, GridCell{3, 10}, GridCell{8, 9}, GridCell{25, 5}}) {
        SCOPED_TRACE(std::to_string(cell.row) + ", " + std::to_string(cell.column));
        const BoardPoint p = grid::positionOf(cell);
        // The walls are passed as the range a bubble's centre may take, one radius in from each
        // side. The callback answers false for every point.
        const BoardCore::NearCells near = BoardCore::nearCells(
            engine::Vec2(static_cast<float>(p.x), static_cast<float>(p.y)), r, rules.rowSpacing, r,
            rules.fieldWidth - r, [](const engine::Vec2&) { return false; });
        const std::vector<GridCell> around = grid::neighbours(cell);
        size_t inside = 0;
        for (int i = 0; i < 6; ++i) {
            // Near cells beyond a wall have no grid cell to match. nearestCell would still name
            // some cell for them, and the comparison would fail.
            if (near.outside[i]) continue;
            ++inside;
            const GridCell snapped = grid::nearestCell(near.cells[i].x, near.cells[i].y);
            const BoardPoint q = grid::positionOf(snapped);
            // The core works in floating point and the grid in whole units, so they may differ by
            // up to one unit.
            EXPECT_LE(std::abs(q.x - near.cells[i].x), 1.0f);
            EXPECT_LE(std::abs(q.y - near.cells[i].y), 1.0f);
            EXPECT_NE(std::find(around.begin(), around.end(), snapped), around.end());
        }
        // The loop shows that each near cell inside the walls is a neighbour. Equal counts add the
        // other direction, that no neighbour is left without a near cell.
        EXPECT_EQ(inside, around.size());
    }
}

TEST(LevelEditorTest, EachToolDoesWhatItSaysToACell) {
    // Each case says what is left on one cell after its strokes. The piece and the anchor are
    // checked apart, because a tool can change one without the other.
    struct Case {
        const char* name;
        std::function<void(LevelEditor&)> steps;
        Piece piece;  // at (2, 4) afterwards
        bool anchor;
    };
    const GridCell c{2, 4};
    const Case cases[] = {
        {"a bubble", [&](LevelEditor& e) { stroke(e, Tool::Bubble, {c}); }, Piece::Bubble, false},
        {"a fruit over a bubble",
         [&](LevelEditor& e) {
             // Two separate strokes, so the fruit meets a bubble that is already in the document
             // and has to replace it, not lie beside it.
             stroke(e, Tool::Bubble, {c});
             stroke(e, Tool::Fruit, {c});
         },
         Piece::Fruit, true},  // the only fruit holds a fruit level up
        {"an electric bubble where there was none",
         [&](LevelEditor& e) { stroke(e, Tool::Electric, {c}); }, Piece::Electric, false},
        {"the electric tool on an electric bubble takes the charge away",
         [&](LevelEditor& e) {
             // The same tool in a second stroke switches the charge off but leaves the bubble in
             // place.
             stroke(e, Tool::Electric, {c});
             stroke(e, Tool::Electric, {c});
         },
         Piece::Bubble, false},
        {"an anchor where there was none makes its bubble",
         [&](LevelEditor& e) { stroke(e, Tool::Anchor, {c}); }, Piece::Bubble, true},
        {"the anchor tool on an anchor takes it away",
         [&](LevelEditor& e) {
             // The first stroke makes both the bubble and its anchor; the second removes the
             // anchor alone.
             stroke(e, Tool::Anchor, {c});
             stroke(e, Tool::Anchor, {c});
         },
         Piece::Bubble, false},
        {"the eraser takes the bubble and its anchor",
         [&](LevelEditor& e) {
             // The anchor stroke alone sets up both things the eraser has to remove.
             stroke(e, Tool::Anchor, {c});
             stroke(e, Tool::Erase, {c});
         },
         Piece::Empty, false},
        {"a bubble over a fruit",
         [&](LevelEditor& e) {
             // With the fruit gone the board is no fruit level any more, so the cell also loses
             // the hold that its only fruit had.
             stroke(e, Tool::Fruit, {c});
             stroke(e, Tool::Bubble, {c});
         },
         Piece::Bubble, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new editor for each case, so no piece, tool or history is carried over from the case
        // before.
        LevelEditor e;
        k.steps(e);
        EXPECT_EQ(e.document().pieceAt(at(2, 4)), k.piece);
        EXPECT_EQ(e.document().isAnchor(at(2, 4)), k.anchor);
    }
}

TEST(LevelEditorTest, BubblesKeepTheOrderTheBoardTestsHitsIn) {
    LevelEditor e;
    // Painted out of order on purpose. The list must come out with the lowest row on the screen
    // first and left to right within a row, so (2, 0) comes before (2, 1) though it was painted
    // last.
    stroke(e, Tool::Bubble, {{0, 3}, {2, 1}, {0, 1}, {1, 5}, {2, 0}});
    const std::vector<BoardPoint> expected = {at(2, 0), at(2, 1), at(1, 5), at(0, 1), at(0, 3)};
    EXPECT_EQ(e.document().bubbles, expected);
}

TEST(LevelEditorTest, TheMirrorPaintsTheReflectedCellInTheSameStep) {
    LevelEditor e;
    e.setMirror(true);
    // Reflection turns column 0 into 9 and column 1 into 8, so two painted cells give four
    // anchored bubbles.
    stroke(e, Tool::Anchor, {{0, 0}, {0, 1}});
    const auto& doc = e.document();
    EXPECT_EQ(doc.bubbles.size(), 4u);
    EXPECT_TRUE(doc.isAnchor(at(0, 9)));
    EXPECT_TRUE(doc.isAnchor(at(0, 8)));
    stroke(e, Tool::Bubble, {{1, 5}});  // the middle cell of an odd row is its own mirror
    // One more and not two, since the cell and its reflection are the same.
    EXPECT_EQ(e.document().bubbles.size(), 5u);
    // Two strokes were made, so two undos have to empty the board. Were the reflected cells steps
    // of their own, some bubbles would be left.
    e.undo();
    e.undo();
    EXPECT_TRUE(e.document().bubbles.empty());
}

TEST(LevelEditorTest, StepsUndoneOneByOneAndRedone) {
    struct Step {
        const char* name;
        std::function<void(LevelEditor&)> run;
    };
    // The steps build on one another, so their order counts: the anchors need the row, the
    // electric stroke charges a bubble of the mirrored stroke, and the eraser takes one from the
    // first row. Each entry must make exactly one step in the history, or the undo loop would run
    // out of line with the names.
    const Step steps[] = {
        {"a dragged row of bubbles",
         [](LevelEditor& e) {
             stroke(e, Tool::Bubble, {{0, 0}, {0, 1}, {0, 2}, {0, 3}});
         }},
        {"anchors on the row",
         [](LevelEditor& e) {
             stroke(e, Tool::Anchor, {{0, 0}, {0, 2}});
         }},
        {"a mirrored stroke",
         [](LevelEditor& e) {
             // Switching the mirror on and off is a setting of the editor and makes no step. It is
             // switched off again so that the later strokes paint only their own cells.
             e.setMirror(true);
             stroke(e, Tool::Bubble, {{1, 0}, {1, 1}});
             e.setMirror(false);
         }},
        {"an electric bubble",
         [](LevelEditor& e) {
             stroke(e, Tool::Electric, {{1, 1}});
         }},
        {"a fruit",
         [](LevelEditor& e) {
             // The code is set before the stroke, for the fruit about to be painted, and adds no
             // step of its own.
             e.setFruitCode(23);
             stroke(e, Tool::Fruit, {{2, 4}});
         }},
        {"an erased cell",
         [](LevelEditor& e) {
             stroke(e, Tool::Erase, {{0, 1}});
         }},
        {"the left half copied onto the right", [](LevelEditor& e) { e.mirrorLeftOntoRight(); }},
        {"the shots", [](LevelEditor& e) { ASSERT_TRUE(e.setField("shots", "44", nullptr)); }},
        {"the game type",
         [](LevelEditor& e) { ASSERT_TRUE(e.setField("game_type", "3", nullptr)); }},
        {"the timer", [](LevelEditor& e) { ASSERT_TRUE(e.setField("timer", "90", nullptr)); }},
        {"the description",
         [](LevelEditor& e) { ASSERT_TRUE(e.setField("description", "Pop them.", nullptr)); }},
        {"the Russian description",
         [](LevelEditor& e) {
             // A failed ASSERT_TRUE leaves only this lambda, not the test. The loop goes on and
             // its own comparison then reports that the step changed nothing.
             ASSERT_TRUE(e.setField("description_ru", "\xd0\x9b\xd0\xbe\xd0\xbf\xd0\xbd\xd0\xb8!",
                                    nullptr));
         }},
        {"the star targets",
         [](LevelEditor& e) { ASSERT_TRUE(e.setField("stars", "100 900 2000", nullptr)); }},
        {"the level number",
         [](LevelEditor& e) { ASSERT_TRUE(e.setField("level", "12", nullptr)); }},
    };
    LevelEditor e(LevelDocument::blank(7));
    // states[0] is the level before any step and states[i] the level after steps[i - 1]. Whole
    // copies are kept, so undo is compared on every field and not just on the one that changed.
    std::vector<LevelDocument> states = {e.document()};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.run(e);
        // Such a step would leave no history entry, and all the undos after it would be compared
        // with the wrong state.
        EXPECT_FALSE(e.document() == states.back()) << "the step changed nothing";
        states.push_back(e.document());
    }
    EXPECT_EQ(e.document().fileName, "levels/level12.csb");  // the scene follows the number
    // Walks from the last state to the first: undoing steps[i - 1] has to give states[i - 1]. The
    // loop ends at 1 because states[0] has no step before it.
    for (size_t i = states.size() - 1; i > 0; --i) {
        SCOPED_TRACE(steps[i - 1].name);
        ASSERT_TRUE(e.undo());
        EXPECT_TRUE(e.document() == states[i - 1]);
    }
    // As many undos as steps have used up the history, so one more is refused; a step that had
    // left two entries would show here.
    EXPECT_FALSE(e.undo());
    // Redo runs the same states forwards, starting from the level the undos led back to.
    for (size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE(steps[i - 1].name);
        ASSERT_TRUE(e.redo());
        EXPECT_TRUE(e.document() == states[i]);
    }
    EXPECT_FALSE(e.redo());
}

TEST(LevelEditorTest, ANewStepAfterAnUndoDropsWhatCouldBeRedone) {
    LevelEditor e;
    stroke(e, Tool::Bubble, {{0, 0}});
    stroke(e, Tool::Bubble, {{0, 1}});
    e.undo();
    EXPECT_TRUE(e.canRedo());
    // Drawn from the state after the undo, this replaces the undone bubble at (0, 1) as what
    // follows (0, 0).
    stroke(e, Tool::Bubble, {{0, 5}});
    EXPECT_FALSE(e.canRedo());
    e.undo();
    // The undo takes away (0, 5) and leaves (0, 0) alone; the dropped bubble at (0, 1) must not
    // come back.
    EXPECT_EQ(e.document().bubbles, std::vector<BoardPoint>{at(0, 0)});
}

TEST(LevelEditorTest, AStepThatChangesNothingIsNoStep) {
    LevelEditor e;
    // The cell is already empty, so erasing it leaves the document as it was.
    stroke(e, Tool::Erase, {{3, 3}});
    EXPECT_FALSE(e.canUndo());
    stroke(e, Tool::Bubble, {{3, 3}});
    // Repeats the stroke before it. If it counted as a step, the single undo below would remove
    // only the repeat, and canUndo would still be true.
    stroke(e, Tool::Bubble, {{3, 3}});
    e.undo();
    EXPECT_FALSE(e.canUndo());
}

TEST(LevelEditorTest, BadFieldValuesAreRefusedAndChangeNothing) {
    struct Case {
        const char* field;
        const char* value;
    };
    // The values cover text, nothing at all, a number out of range, a number with a letter after
    // it and a list that breaks off. The last has a plain number, but for a field name that is not
    // accepted.
    const Case cases[] = {{"shots", "many"}, {"shots", ""},    {"level", "0"},
                          {"timer", "9x"},   {"stars", "1 b"}, {"colour", "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        LevelEditor e;
        std::string error;
        EXPECT_FALSE(e.setField(c.field, c.value, &error));
        // A refusal has to explain itself in the error text as well as return false.
        EXPECT_FALSE(error.empty());
        // With a new editor for each case, an empty history shows that the refused value was not
        // recorded as a step.
        EXPECT_FALSE(e.canUndo());
    }
}

}  // namespace
