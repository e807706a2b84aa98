/*
 * Maps cells to board points and back, with the parity of the row deciding its left edge and its
 * number of columns. Points that must lie exactly on a cell go through cellAt, while free
 * positions go through nearestCell, which rounds and clamps. The functions keep no state, and
 * isCell is the shared test of what lies on the field.
 */
#include "hosts/editor/LevelGrid.h"

#include <algorithm>
#include <cmath>

namespace editor {
namespace grid {

int columnsIn(int row) {
    return row % 2 == 0 ? 10 : 11;
}

bool isCell(const GridCell& cell) {
    return cell.row >= 0 && cell.row < kMaxRows && cell.column >= 0 &&
           cell.column < columnsIn(cell.row);
}

BoardPoint positionOf(const GridCell& cell) {
    const int left = cell.row % 2 == 0 ? kEvenRowLeftX : kOddRowLeftX;
    return {left + kCellWidth * cell.column, kTopY - kRowHeight * cell.row};
}

// For the point (164, 1713), down is 81, so row 1 with left edge 70; across is 94, so column 1.
// Negative distances are refused before the division, since -81 % 81 is also 0.
bool cellAt(const BoardPoint& point, GridCell* cell) {
    const int down = kTopY - point.y;
    if (down < 0 || down % kRowHeight != 0) return false;
    GridCell found{down / kRowHeight, 0};
    const int left = found.row % 2 == 0 ? kEvenRowLeftX : kOddRowLeftX;
    const int across = point.x - left;
    if (across < 0 || across % kCellWidth != 0) return false;
    found.column = across / kCellWidth;
    if (!isCell(found)) return false;
    if (cell) *cell = found;
    return true;
}

// The row is settled and clamped first, because the left edge and the column limit depend on its
// parity.
GridCell nearestCell(float x, float y) {
    GridCell cell;
    cell.row = static_cast<int>(std::lround((kTopY - y) / kRowHeight));
    cell.row = std::max(0, std::min(kMaxRows - 1, cell.row));
    const int left = cell.row % 2 == 0 ? kEvenRowLeftX : kOddRowLeftX;
    cell.column = static_cast<int>(std::lround((x - left) / kCellWidth));
    cell.column = std::max(0, std::min(columnsIn(cell.row) - 1, cell.column));
    return cell;
}

// In a row of 10, column 2 becomes 7; in a row of 11, column 5 is the middle and maps to itself.
GridCell mirrored(const GridCell& cell) {
    return {cell.row, columnsIn(cell.row) - 1 - cell.column};
}

std::vector<GridCell> neighbours(const GridCell& cell) {
    // Even rows sit a radius right of odd rows: their neighbours above and below are columns c
    // and c + 1; an odd row's are c - 1 and c.
    const int shift = cell.row % 2 == 0 ? 0 : -1;
    const GridCell around[6] = {
        {cell.row, cell.column - 1},         {cell.row, cell.column + 1},
        {cell.row - 1, cell.column + shift}, {cell.row - 1, cell.column + shift + 1},
        {cell.row + 1, cell.column + shift}, {cell.row + 1, cell.column + shift + 1}};
    // Cells at the edge get fewer than six: row 0, column 0 keeps only (0,1), (1,0) and (1,1).
    std::vector<GridCell> out;
    for (const GridCell& c : around)
        if (isCell(c)) out.push_back(c);
    return out;
}

}  // namespace grid
}  // namespace editor
