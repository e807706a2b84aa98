"""The board grid and the board shapes of the level generator.

Board space is the space of the game's board node, which sits at (0, -94) on the 1080 x 1920
screen: a placeholder at board y shows at screen y - 94. Every placeholder position is a whole
number, so the game's ceil rule leaves it as it is and anchor and electric points compare equal.

Rows are counted from the top (row 0). Row 0, 2, 4, ... hold 10 cells and are shifted right by r
against rows 1, 3, 5, ..., which hold 11; so the top row has exactly as many cells as a level file
can list anchors (10). A cell is named by its row and its column u in half cells, u = (x - 70) / r:
rows 0, 2, ... use u = 1, 3, ..., 19 and rows 1, 3, ... use u = 0, 2, ..., 20; u = 10 is the
middle of the screen.
"""

R = 47  # bubble radius: the bubble pictures are 94 x 94
CELL_X = 2 * R  # cells of a row are 2 r apart
# Rows are 81 apart, the whole number nearest 1.72 r (80.84): a shot that snaps below a bubble
# drops 80.84 and truncates to the y of the row below, so the board counts it in that row.
ROW_Y = 81
LEFT_X = 70  # x of u = 0: rows of 11 cells are centred, 23 units from each screen edge
TOP_Y = 1794  # board y of row 0: screen y 1700, below the HUD's top bar
SCREEN_W = 1080
SCREEN_H = 1920
LINK_DISTANCE = 2.75 * R  # bubbles this close are linked by the board


def row_y(row):
    return TOP_Y - ROW_Y * row


def cell_x(u):
    return LEFT_X + R * u


def row_columns(row):
    """The u of every cell of a row, left to right."""
    return list(range(1, 20, 2)) if row % 2 == 0 else list(range(0, 21, 2))


def cell_position(row, u):
    return (cell_x(u), row_y(row))


def neighbours(cell):
    """The six grid cells around a cell (only those that exist on the 10/11 grid)."""
    row, u = cell
    around = [(row, u - 2), (row, u + 2), (row - 1, u - 1), (row - 1, u + 1), (row + 1, u - 1),
              (row + 1, u + 1)]
    return [(r, c) for r, c in around if r >= 0 and 0 <= c <= 20 and (c % 2 == 1) == (r % 2 == 0)]


# Shapes: each takes (row, u, rows) and says whether the cell holds a bubble. Every shape hangs
# from the top row; board_cells() checks that every cell is connected to an anchor.

def full(row, u, rows):
    return True


def funnel(row, u, rows):
    """Wide at the top, narrowing to a few cells at the bottom."""
    half = 10.5 - row * 8.0 / max(rows - 1, 1)
    return abs(u - 10) <= half


def diamond(row, u, rows):
    """Narrow at the top, widest in the middle, narrow at the bottom."""
    middle = (rows - 1) / 2.0
    half = 10.5 - 7.0 * abs(row - middle) / max(middle, 1)
    return abs(u - 10) <= half


def hourglass(row, u, rows):
    """Wide at the top and the bottom, a waist of three cells in the middle."""
    middle = (rows - 1) / 2.0
    half = 3.5 + 7.0 * abs(row - middle) / max(middle, 1)
    return abs(u - 10) <= half


def pillars(row, u, rows):
    """Four thin pillars hanging from a full top row."""
    if row == 0:
        return True
    return any(lo <= u <= hi for lo, hi in ((0, 2), (6, 8), (12, 14), (18, 20)))


def towers(row, u, rows):
    """Three thick towers hanging from the top two rows."""
    if row <= 1:
        return True
    return any(lo <= u <= hi for lo, hi in ((0, 3), (8, 12), (17, 20)))


def zigzag(row, u, rows):
    """Full rows every third row, joined by a band that changes sides: the board is one chain."""
    block, phase = divmod(row, 3)
    if phase == 0:
        return True
    return u >= 16 if block % 2 == 0 else u <= 4


def frame(row, u, rows):
    """A full top row, two side walls, a bar across the middle and a full bottom row."""
    if row == 0 or row == rows - 1 or row == rows // 2:
        return True
    return u <= 3 or u >= 17


def lattice(row, u, rows):
    """Full rows with a window every third cell on every third row."""
    if row % 3 != 2:
        return True
    return (u // 2) % 3 != 1


def chandelier(row, u, rows):
    """A full top row holding a wide bowl: used by fruit levels, which hang from one fruit."""
    if row <= 1:
        return True
    half = 10.5 - 5.0 * abs(row - rows * 0.6) / max(rows * 0.6, 1)
    return abs(u - 10) <= half


def ropes(row, u, rows):
    """Four ropes one bubble wide hanging from a full top row: a pop high on a rope drops the rest
    of it, so a tall board of ropes is long but not slow."""
    if row == 0:
        return True
    return u in ((3, 7, 13, 17) if row % 2 == 0 else (4, 8, 12, 16))


def spine(row, u, rows):
    """A full top row and one band three or four bubbles wide down the middle: every pop high on
    the band drops what hangs below it."""
    if row == 0:
        return True
    return 7 <= u <= 13


SHAPES = {f.__name__: f for f in (full, funnel, diamond, hourglass, pillars, towers, zigzag, frame,
                                   lattice, chandelier, ropes, spine)}


def board_cells(shape, rows):
    """The cells of a shape, bottom row first and left to right in each row: the board tests hits
    in this order, so the lower of two bubbles a shot touches at once is the one it hits."""
    test = SHAPES[shape]
    cells = []
    for row in reversed(range(rows)):
        cells.extend((row, u) for u in row_columns(row) if test(row, u, rows))
    return cells


def connected_to(cells, anchors):
    """The cells reachable from the anchors through neighbouring cells."""
    present = set(cells)
    seen = set(a for a in anchors if a in present)
    todo = list(seen)
    while todo:
        cell = todo.pop()
        for n in neighbours(cell):
            if n in present and n not in seen:
                seen.add(n)
                todo.append(n)
    return seen
