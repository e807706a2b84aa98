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


def funnel(row, u, rows, narrowing=8.0):
    """Wide at the top, narrowing to a few cells at the bottom."""
    half = 10.5 - row * narrowing / max(rows - 1, 1)
    return abs(u - 10) <= half


def diamond(row, u, rows):
    """Narrow at the top, widest in the middle, narrow at the bottom."""
    middle = (rows - 1) / 2.0
    half = 10.5 - 7.0 * abs(row - middle) / max(middle, 1)
    return abs(u - 10) <= half


def hourglass(row, u, rows, waist=3.5):
    """Wide at the top and the bottom, a narrow waist in the middle."""
    middle = (rows - 1) / 2.0
    half = waist + (10.5 - waist) * abs(row - middle) / max(middle, 1)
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


def spine(row, u, rows, half=3):
    """A full top row and one band three or four bubbles wide down the middle: every pop high on
    the band drops what hangs below it."""
    if row == 0:
        return True
    return abs(u - 10) <= half


# Shapes with a parameter or more; a level names one as "name(a, b, ...)" (see shape_test).

def neck(row, u, rows, neck_rows=2, neck_half=2.5, body_half=9.5):
    """A full top row, a narrow neck below it and a wide body hanging from the neck: the body
    overhangs the neck, so a shot at the neck banks around the body, and a pop there drops it."""
    if row == 0:
        return True
    if row <= neck_rows:
        return abs(u - 10) <= neck_half
    return abs(u - 10) <= body_half


def clusters(row, u, rows, count=3, string_rows=3):
    """Bunches that hang from a full top row on strings one bubble wide: a pop on a string drops
    its bunch."""
    if row == 0:
        return True
    for k in range(int(count)):
        c = round(20.0 * (k + 0.5) / count)
        if row <= string_rows:
            if u == (c if (c % 2 == 1) == (row % 2 == 0) else c - 1):
                return True
            continue
        depth = row - string_rows
        size = rows - string_rows
        half = 1.5 + 2.5 * min(depth, size - depth) / max(size / 2.0, 1)
        if abs(u - c) <= half:
            return True
    return False


def stairs(row, u, rows, step=1.0, least=5):
    """Steps down from the left: each row a little shorter on the right, down to least cells."""
    reach = max(2 * least - 1, 20 - step * row)
    return u <= reach


def arch(row, u, rows, top=2, leg=4):
    """A thick top band, two legs and a bar across the bottom: the hollow inside opens only when
    a leg or the bar goes."""
    if row < top or row == rows - 1 or row == rows - 2:
        return True
    return u <= leg or u >= 20 - leg


def cup(row, u, rows, wall=3, top=1):
    """A full top band, two walls and a full bottom: a hollow cup hanging upside down."""
    if row < top or row == rows - 1:
        return True
    return u <= wall or u >= 20 - wall


def checker(row, u, rows, block=2):
    """Full top row, then blocks of cells and gaps that change places every other band of rows."""
    if row == 0:
        return True
    band = (row - 1) // block
    return ((u // (2 * block)) + band) % 2 == 0 or u in (9, 10, 11)


def wave(row, u, rows, half=3.5, swing=6.0, turns=1.0):
    """A full top row and a band that swings from side to side as it goes down."""
    import math
    if row == 0:
        return True
    centre = 10 + swing * math.sin(2 * math.pi * turns * row / max(rows - 1, 1))
    return abs(u - centre) <= half


def mushroom(row, u, rows, stalk_half=1.5, cap_rows=4, narrowing=2.0):
    """A full top row, a stalk down the middle and a cap at the bottom, wide and round: each row
    of the cap narrowing half-cells narrower than the one above it. The whole cap hangs on the
    stalk, so a cut stalk drops it."""
    if row == 0:
        return True
    if row < rows - cap_rows:
        return abs(u - 10) <= stalk_half
    depth = row - (rows - cap_rows)
    return abs(u - 10) <= max(2.5, 10.5 - narrowing * depth)


def comb(row, u, rows, band=3, gap=3):
    """A full band at the top and teeth two bubbles wide hanging from it, gap cells apart."""
    if row < band:
        return True
    return any(abs(u - c) <= 1 for c in range(1, 21, int(2 * gap)))


def ring(row, u, rows, hole=3.5):
    """A diamond with a hollow heart: the bubbles inside the ring are out of reach at first."""
    middle = (rows - 1) / 2.0
    half = 10.5 - 7.0 * abs(row - middle) / max(middle, 1)
    if row == 0:
        return True
    inner = hole - 3.5 * abs(row - middle) / max(middle, 1) * 1.4
    return abs(u - 10) <= half and abs(u - 10) > inner


def cross(row, u, rows, arm_row=None, half=2.5):
    """A full top row, a post down the middle and an arm across it, wall to wall."""
    arm = rows // 2 if arm_row is None else arm_row
    if row == 0 or abs(row - arm) <= 1:
        return True
    return abs(u - 10) <= half


def shelves(row, u, rows, every=4, post=2):
    """Full shelves every few rows held up by two posts at the walls: what hangs between two
    shelves drops when a post is cut."""
    if row % every == 0:
        return True
    return u <= post or u >= 20 - post


def lean(row, u, rows, slope=0.5, half=5.5):
    """A full top row and a thick band that leans to the right as it goes down."""
    if row == 0:
        return True
    centre = 5 + slope * row
    return abs(u - centre) <= half


def bridge(row, u, rows, deck=None, pier=3):
    """Two piers at the walls and a deck across the middle of the board, two rows thick."""
    d = rows // 2 if deck is None else deck
    if row == 0 or d <= row <= d + 1:
        return True
    return u <= pier or u >= 20 - pier


def holes(row, u, rows, every=3, size=1):
    """A full board with windows in it: every few rows, every few cells, a gap."""
    if row == 0 or row % every != every - 1:
        return True
    return (u // 2) % 3 != size


SHAPES = {f.__name__: f for f in (full, funnel, diamond, hourglass, pillars, towers, zigzag, frame,
                                   lattice, chandelier, ropes, spine, neck, clusters, stairs, arch,
                                   cup, checker, wave, mushroom, comb, ring, cross, shelves, lean,
                                   bridge, holes)}


def shape_test(shape):
    """The test of a shape named "name" or "name(a, b, ...)": a function of (row, u, rows)."""
    name, _, rest = shape.partition("(")
    test = SHAPES[name.strip()]
    if not rest:
        return test
    args = [float(a) for a in rest.rstrip(")").split(",") if a.strip()]
    return lambda row, u, rows: test(row, u, rows, *args)


def board_cells(shape, rows):
    """The cells of a shape, bottom row first and left to right in each row: the board tests hits
    in this order, so the lower of two bubbles a shot touches at once is the one it hits."""
    test = shape_test(shape)
    cells = []
    for row in reversed(range(rows)):
        cells.extend((row, u) for u in row_columns(row) if test(row, u, rows))
    return cells


def mirrored(cells):
    """The cells seen in a mirror down the middle of the board (u = 10)."""
    return [(row, 20 - u) for row, u in cells]


def layout_key(cells):
    """What two levels share when they share a layout: the set of cells, the same whichever way
    the board is mirrored."""
    plain = tuple(sorted(cells))
    return min(plain, tuple(sorted(mirrored(cells))))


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
