// The board files' hexagonal grid as the editor draws it: rows from the top (row 0 at board y
// 1794), 81 units apart (the whole number nearest the snap's 1.72 radii, to which a snapped shot
// truncates), even rows of 10 cells shifted right by a radius against odd rows of 11. Plain
// functions over whole board-space points; a cell off the field is never made.
#pragma once

#include <vector>

namespace editor {

// A whole point in board space (the space of the board node, as the level files give points).
struct BoardPoint {
    int x = 0;
    int y = 0;
    bool operator==(const BoardPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const BoardPoint& o) const { return !(*this == o); }
    bool operator<(const BoardPoint& o) const { return y != o.y ? y < o.y : x < o.x; }
};

// A cell by its row (0 at the top, growing downward) and its column within the row (0 at the
// left).
struct GridCell {
    int row = 0;
    int column = 0;
    bool operator==(const GridCell& o) const { return row == o.row && column == o.column; }
    bool operator!=(const GridCell& o) const { return !(*this == o); }
    bool operator<(const GridCell& o) const {
        return row != o.row ? row < o.row : column < o.column;
    }
};

namespace grid {

constexpr int kRadius = 47;         // a bubble's radius (BoardRules::bubbleRadius)
constexpr int kCellWidth = 94;      // cells of a row are two radii apart
constexpr int kRowHeight = 81;      // round(1.72 * 47)
constexpr int kTopY = 1794;         // board y of row 0 (screen y 1700 with the board at y -94)
constexpr int kOddRowLeftX = 70;    // x of column 0 in rows of 11
constexpr int kEvenRowLeftX = 117;  // x of column 0 in rows of 10
constexpr int kFieldWidth = 1080;
constexpr int kMaxRows = 200;  // far taller than any level the game scrolls through

int columnsIn(int row);
bool isCell(const GridCell& cell);
BoardPoint positionOf(const GridCell& cell);
// The cell whose centre is exactly the point; false when there is none.
bool cellAt(const BoardPoint& point, GridCell* cell);
// The cell nearest a board-space point (clamped into the grid's rows and columns).
GridCell nearestCell(float x, float y);
// The cell reflected about the vertical middle of the field.
GridCell mirrored(const GridCell& cell);
// The existing cells around a cell: left, right, then the two above and the two below.
std::vector<GridCell> neighbours(const GridCell& cell);

}  // namespace grid
}  // namespace editor
