#!/usr/bin/env python3
"""Writes the 60 level files and their board scenes, and the pots scene.

Run by hand from anywhere; the output is committed:
    tools/levelgen/levelgen.py [--out assets]
writes assets/json/Level1.json .. Level60.json, assets/levels/level1.csb .. level60.csb and
assets/Pots.csb. The output depends only on the table below, so running it again rewrites the
same files. tools/levelgen/playtest.py plays the levels with a bot to check that the shot counts
of the table leave them winnable.
"""

import argparse
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # keep the tool folder free of caches

import board

# One row per level: rows, colours, shape, game type, fruits, electric bubbles, shots, timer.
# Game type 1 clears the board, 2 frees the fruit (fruit levels), 3 runs against the clock.
# The board counts every shot and, in timed levels, the clock as well. Colours, fruit, the clock,
# tall boards and electric bubbles come one at a time, then mixed; every tenth level is a
# breather. Shots are the ones tune.py suggests from the player model's games (levels 1 to 6 the
# larger of its suggestions on 20 and on 40 seeds, so the first levels hold on any seed); timers
# give 3 s a shot.
LEVELS = [
    # rows colours shape      type fruits electric shots timer
    (4, 3, "full", 1, 0, 0, 30, 0),  # 1: the tutorial shows how to aim
    (5, 3, "funnel", 1, 0, 0, 27, 0),
    (5, 3, "full", 1, 0, 0, 34, 0),  # 3: the tutorial shows how to swap
    (6, 3, "pillars", 1, 0, 0, 31, 0),
    (6, 3, "diamond", 1, 0, 0, 35, 0),
    (7, 3, "zigzag", 1, 0, 0, 30, 0),
    (6, 4, "full", 1, 0, 0, 54, 0),  # 7: a fourth colour
    (7, 4, "funnel", 1, 0, 0, 57, 0),
    (6, 4, "chandelier", 2, 2, 0, 67, 0),  # 9: the first fruit
    (5, 4, "full", 1, 0, 0, 71, 0),  # 10: a breather
    (6, 4, "lattice", 1, 0, 0, 64, 0),
    (7, 4, "chandelier", 2, 2, 0, 54, 0),
    (8, 4, "hourglass", 1, 0, 0, 58, 0),
    (7, 4, "funnel", 3, 0, 0, 54, 162),  # 14: the first clock
    (8, 4, "towers", 1, 0, 0, 73, 0),
    (8, 4, "diamond", 3, 0, 0, 44, 132),
    (16, 4, "towers", 1, 0, 0, 77, 0),  # 17: the first board that scrolls
    (8, 4, "chandelier", 2, 3, 0, 33, 0),
    (8, 5, "funnel", 1, 0, 0, 58, 0),  # 19: a fifth colour
    (7, 4, "funnel", 1, 0, 0, 61, 0),  # 20: a breather
    (9, 5, "zigzag", 1, 0, 0, 41, 0),
    (9, 4, "full", 1, 0, 2, 55, 0),  # 22: the first electric bubbles
    (9, 5, "frame", 1, 0, 0, 66, 0),
    (8, 5, "pillars", 1, 0, 2, 73, 0),
    (9, 5, "funnel", 3, 0, 0, 54, 162),
    (17, 5, "ropes", 1, 0, 0, 90, 0),
    (6, 5, "chandelier", 2, 3, 1, 57, 0),  # 27: fruit and electric bubbles together
    (10, 5, "hourglass", 1, 0, 0, 68, 0),
    (9, 5, "diamond", 3, 0, 2, 66, 198),  # 29: electric bubbles against the clock
    (8, 5, "funnel", 1, 0, 0, 64, 0),  # 30: a breather
    (10, 5, "towers", 1, 0, 2, 66, 0),
    (16, 5, "zigzag", 1, 0, 0, 68, 0),
    (8, 6, "diamond", 1, 0, 0, 69, 0),  # 33: a sixth colour
    (5, 6, "chandelier", 2, 3, 0, 84, 0),
    (10, 6, "zigzag", 3, 0, 0, 42, 126),
    (10, 6, "funnel", 1, 0, 3, 68, 0),
    (9, 6, "diamond", 1, 0, 0, 81, 0),
    (5, 6, "chandelier", 3, 3, 0, 84, 252),  # 38: fruit against the clock
    (17, 5, "zigzag", 1, 0, 2, 49, 0),
    (9, 5, "frame", 1, 0, 0, 74, 0),  # 40: a breather
    (9, 6, "hourglass", 1, 0, 0, 83, 0),
    (8, 6, "frame", 3, 0, 2, 57, 171),
    (5, 6, "chandelier", 2, 3, 2, 43, 0),
    (9, 6, "pillars", 1, 0, 0, 90, 0),
    (8, 6, "towers", 1, 0, 3, 68, 0),
    (12, 6, "zigzag", 1, 0, 0, 49, 0),
    (9, 7, "zigzag", 1, 0, 0, 48, 0),  # 47: a seventh colour
    (18, 5, "ropes", 1, 0, 3, 76, 0),
    (5, 6, "chandelier", 2, 3, 0, 80, 0),
    (10, 6, "funnel", 1, 0, 0, 82, 0),  # 50: a breather
    (8, 7, "diamond", 3, 0, 2, 63, 189),
    (12, 7, "zigzag", 1, 0, 0, 60, 0),
    (5, 7, "chandelier", 2, 3, 2, 58, 0),
    (7, 7, "hourglass", 1, 0, 3, 57, 0),
    (16, 6, "zigzag", 1, 0, 2, 51, 0),
    (7, 7, "frame", 3, 0, 0, 89, 267),
    (5, 7, "chandelier", 3, 4, 2, 64, 192),
    (6, 7, "towers", 1, 0, 3, 72, 0),
    (10, 7, "frame", 1, 0, 0, 83, 0),
    (25, 7, "spine", 1, 0, 4, 64, 0),  # 60: the last level
]

# Pictures exist for these fruit codes.
FRUIT_CODES = [21, 22, 23, 24, 25]
ELECTRIC_CODE = 13

DESCRIPTIONS = {
    1: "Pop every bubble on the board.",
    2: "Drop every fruit into the pots. The board hangs from the fruit at the top.",
    3: "Clear the board before the clock runs out.",
}
TIMED_FRUIT = ("Drop every fruit into the pots before the clock runs out. The board hangs from "
               "the fruit at the top.")
ELECTRIC_NOTE = " Hit an electric bubble to clear its row and every row below it."
SCROLL_NOTE = " The board is taller than the screen: it moves down as you clear it."

# The fruit that holds a fruit level up: the top row, just left of the middle.
HANGING_FRUIT = (0, 9)


class Level:
    def __init__(self, number, row):
        (self.rows, self.colours, self.shape, self.game_type, self.fruit_count,
         self.electric_count, self.shots, self.timer) = row
        self.number = number
        cells = board.board_cells(self.shape, self.rows)
        self.fruits = self.place_fruits(cells)
        self.bubbles = [c for c in cells if c not in self.fruits]
        self.electric = self.place_electric()
        self.anchors = [] if self.fruits else [c for c in self.bubbles if c[0] == 0]
        self.check()

    @property
    def scene_file(self):
        return "levels/level%d.csb" % self.number

    def place_fruits(self, cells):
        if self.fruit_count == 0:
            return []
        fruits = [HANGING_FRUIT]
        present = set(cells)
        # The others lie in the lower half of the board, spread across it.
        for k in range(1, self.fruit_count):
            row = self.rows - 2 - (k % 2) * max(self.rows // 4, 1)
            u = 2 + round(16 * k / self.fruit_count)
            fruits.append(nearest(present - set(fruits), (row, u)))
        return fruits

    def place_electric(self):
        if self.electric_count == 0:
            return []
        present = set(self.bubbles)
        chosen = []
        # Half way down and spread across; more of them go lower. Never in the top row, so an
        # anchor is never an electric bubble.
        for k in range(self.electric_count):
            depth = 0.45 + 0.25 * (k // 2)
            row = max(1, round(self.rows * depth))
            u = 4 + round(12 * ((k * 7) % 5) / 4)
            candidates = {c for c in present - set(chosen) if c[0] > 0}
            chosen.append(nearest(candidates, (row, u)))
        return chosen

    def check(self):
        assert 1 <= self.game_type <= 3
        assert 3 <= self.colours <= 7
        assert len(self.anchors) <= 10 and len(self.electric) <= 10 and len(self.fruits) <= 10
        assert (self.game_type == 3) == (self.timer > 0)
        hold = [HANGING_FRUIT] if self.fruits else self.anchors
        cells = self.bubbles + self.fruits
        loose = set(cells) - board.connected_to(cells, hold)
        assert not loose, "level %d: cells %s hang from nothing" % (self.number, sorted(loose))
        for cell in cells:
            x, y = board.cell_position(*cell)
            assert board.R <= x <= board.SCREEN_W - board.R, (self.number, cell)
        assert len({board.row_y(r) for r, _ in cells}) == self.rows

    def level_file(self):
        def point(cell):
            x, y = board.cell_position(*cell)
            return {"x": x, "y": y}

        if self.fruits:
            codes = [FRUIT_CODES[(self.number + k) % len(FRUIT_CODES)] for k in
                     range(len(self.fruits))]
            # A fruit level's base list gives the fruit codes, in the order of the placeholders.
            base = [{"x": code, "y": 0} for code in codes]
        else:
            base = [point(c) for c in self.anchors]
        description = DESCRIPTIONS[self.game_type]
        if self.fruits and self.game_type == 3:
            description = TIMED_FRUIT
        if self.electric:
            description += ELECTRIC_NOTE
        if self.rows > 15:
            description += SCROLL_NOTE
        return {
            "level_id": self.number,
            "game_type": self.game_type,
            "filename": self.scene_file,
            "description": description,
            "no_of_rows": self.rows,
            "timer": self.timer,
            "isContainFruit": bool(self.fruits),
            "isContainElectric": bool(self.electric),
            "bubble_size": len(self.bubbles),
            "fruit_size": len(self.fruits),
            "color_size": self.colours,
            "shooting_size": self.shots,
            "base_list": base,
            "electric_list": [point(c) for c in self.electric],
        }

    def scene(self):
        nodes = []
        for i, cell in enumerate(self.bubbles, 1):
            nodes.append(placeholder("bubble_%d" % i, cell))
        for i, cell in enumerate(self.fruits, 1):
            nodes.append(placeholder("fruit_%d" % i, cell))
        return scene_document(
            {"kind": "Node", "name": "root", "children": [
                {"kind": "Node", "name": "main_node", "x": 0, "y": 0, "children": nodes}]})



def parse_range(text):
    """The level numbers that "A-B" (or just "A") names, as a range."""
    first, _, last = text.partition("-")
    return range(int(first), int(last or first) + 1)

def nearest(cells, target):
    row, u = target
    return min(cells, key=lambda c: ((c[0] - row) * 2) ** 2 + (c[1] - u) ** 2 + c[0] * 1e-6 +
               c[1] * 1e-9)


def placeholder(name, cell):
    x, y = board.cell_position(*cell)
    return {"kind": "Node", "name": name, "x": x, "y": y}


def scene_document(root):
    return {"version": 1, "duration": 0, "speed": 1.0, "root": root}


# The pots stand below the shooter and the preview (whose bubbles rest with their lowest point at
# one bubble height above the bottom, y 94): at this scale a 240 x 180 pot picture centred at
# y 45 reaches up to y 94.5, and its body (walls 110 to the left and 95 to the right, 150 high,
# scaled with the node) still takes a 94-unit bubble.
POT_SCALE = 0.55
POT_Y = 45


def pots_scene():
    """Five pots side by side along the bottom of the screen, 216 apart. The board reads only the
    position and scale of "pot1" to "pot5"; each pot's body has its floor at that position."""
    pots = []
    for n in range(1, 6):
        pots.append({"kind": "Node", "name": "pot%d" % n, "x": 108 + 216 * (n - 1), "y": POT_Y,
                     "scaleX": POT_SCALE, "scaleY": POT_SCALE})
    return scene_document({"kind": "Node", "name": "root", "children": pots})


def dump(document):
    """JSON with one placeholder per line: readable in a diff, small on disk."""
    def encode(value, indent):
        pad = "  " * indent
        if isinstance(value, dict) and "children" in value:
            head = {k: v for k, v in value.items() if k != "children"}
            text = json.dumps(head)[:-1]
            if not value["children"]:
                return text + ', "children": []}'
            inner = ",\n".join(pad + "  " + encode(c, indent + 1) for c in value["children"])
            return text + ', "children": [\n' + inner + "\n" + pad + "]}"
        return json.dumps(value)

    head = {k: v for k, v in document.items() if k != "root"}
    return json.dumps(head)[:-1] + ',\n"root": ' + encode(document["root"], 0) + "}\n"


def level_text(fields):
    """Indented JSON with each point on one line."""
    text = json.dumps(fields, indent=2)
    return re.sub(r'\{\s+"x": (-?\d+),\s+"y": (-?\d+)\s+\}', r'{"x": \1, "y": \2}', text) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def write_levels(levels, out):
    """The level files and board scenes of the given levels, under the assets folder out."""
    for lv in levels:
        write(os.path.join(out, "json", "Level%d.json" % lv.number), level_text(lv.level_file()))
        write(os.path.join(out, lv.scene_file), dump(lv.scene()))


def build_levels():
    return [Level(n, row) for n, row in enumerate(LEVELS, 1)]


def difficulty_table(levels):
    lines = ["level rows colours bubbles fruit electric type shots timer shape"]
    for lv in levels:
        lines.append("%5d %4d %7d %7d %5d %8d %4d %5d %5d %s" % (
            lv.number, lv.rows, lv.colours, len(lv.bubbles), len(lv.fruits), len(lv.electric),
            lv.game_type, lv.shots, lv.timer, lv.shape))
    return "\n".join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "assets"),
                        help="the assets folder (default: the repository's)")
    parser.add_argument("--table", action="store_true", help="print the difficulty table only")
    args = parser.parse_args()
    assert len(LEVELS) == 60
    levels = build_levels()
    if args.table:
        print(difficulty_table(levels))
        return 0
    write_levels(levels, args.out)
    write(os.path.join(args.out, "Pots.csb"), dump(pots_scene()))
    print("wrote %d levels to %s" % (len(levels), os.path.normpath(args.out)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
