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
# breather. The boards grow with the campaign, and every level has a layout of its own (no two
# levels' cells are the same, nor the same in a mirror: tests/levels checks it). A shape is named
# as board.py's SHAPES name it, with its parameters: "neck(1, 2.5, 8.5)". Shots and timers are
# the ones tune.py suggests from the player model's games on the tuning seeds.
LEVELS = [
    # rows colours shape      type fruits electric shots timer
    (4, 3, "full", 1, 0, 0, 25, 0),  # 1: the tutorial shows how to aim
    (5, 3, "funnel", 1, 0, 0, 23, 0),
    (6, 3, "diamond", 1, 0, 0, 22, 0),  # 3: the tutorial shows how to swap
    (6, 3, "pillars", 1, 0, 0, 34, 0),
    (7, 3, "hourglass", 1, 0, 0, 27, 0),
    (7, 3, "neck(1, 2.5, 8.5)", 1, 0, 0, 23, 0),
    (7, 4, "full", 1, 0, 0, 57, 0),  # 7: a fourth colour
    (8, 4, "funnel(6)", 1, 0, 0, 47, 0),
    (7, 4, "chandelier", 2, 2, 0, 50, 0),  # 9: the first fruit
    (6, 4, "towers", 1, 0, 0, 70, 0),  # 10: a breather
    (8, 4, "lattice", 1, 0, 0, 63, 0),
    (8, 4, "clusters(2, 2)", 2, 3, 0, 38, 0),
    (9, 4, "ring", 1, 0, 0, 36, 0),
    (8, 4, "cup(3, 1)", 3, 0, 0, 53, 139),  # 14: the first clock
    (9, 4, "clusters(3, 3)", 1, 0, 0, 48, 0),
    (10, 4, "wave(4, 5, 1)", 3, 0, 0, 39, 103),
    (16, 4, "shelves(4, 2)", 1, 0, 0, 51, 0),  # 17: the first board that scrolls
    (9, 4, "neck(2, 2.5, 9.5)", 2, 3, 0, 48, 0),
    (9, 5, "funnel", 1, 0, 0, 63, 0),  # 19: a fifth colour
    (7, 4, "stairs(1.5, 5)", 1, 0, 0, 65, 0),  # 20: a breather
    (10, 5, "lean(0.6, 4.5)", 1, 0, 0, 58, 0),
    (10, 4, "full", 1, 0, 2, 49, 0),  # 22: the first electric bubbles
    (10, 5, "frame", 1, 0, 0, 64, 0),
    (10, 5, "comb(3, 3)", 1, 0, 2, 65, 0),
    (10, 5, "hourglass(2.5)", 3, 0, 0, 71, 205),
    (18, 5, "wave(3.5, 3, 2)", 1, 0, 0, 46, 0),
    (9, 5, "chandelier", 2, 3, 1, 67, 0),  # 27: fruit and electric bubbles together
    (11, 5, "arch(2, 4)", 1, 0, 0, 65, 0),
    (12, 5, "mushroom(1.5, 5)", 3, 0, 2, 36, 100),  # 29: electric bubbles against the clock
    (9, 5, "checker(2)", 1, 0, 0, 64, 0),  # 30: a breather
    (13, 5, "towers", 1, 0, 2, 70, 0),
    (10, 5, "holes(4, 1)", 1, 0, 0, 84, 0),
    (13, 6, "diamond", 1, 0, 0, 101, 0),  # 33: a sixth colour
    (11, 6, "clusters(3, 2)", 2, 3, 0, 106, 0),
    (14, 6, "lean(0.5, 5.5)", 3, 0, 0, 107, 306),
    (13, 6, "funnel(7)", 1, 0, 3, 81, 0),
    (15, 6, "bridge(5, 4)", 1, 0, 0, 85, 0),
    (16, 6, "cup(3, 2)", 3, 3, 0, 58, 160),  # 38: fruit against the clock
    (20, 6, "spine(4.5)", 1, 0, 2, 84, 0),
    (11, 5, "pillars", 1, 0, 0, 85, 0),  # 40: a breather
    (22, 6, "mushroom(1.5, 12, 0.5)", 1, 0, 0, 96, 0),
    (26, 6, "frame", 3, 0, 3, 82, 249),
    (17, 5, "neck(1, 1.5, 9.5)", 2, 4, 2, 99, 0),
    (23, 5, "wave(5.5, 3, 1)", 1, 0, 0, 88, 0),
    (19, 6, "shelves(4, 4)", 1, 0, 4, 72, 0),
    (24, 5, "ring(4.5)", 1, 0, 0, 69, 0),
    (20, 7, "frame", 1, 0, 3, 84, 0),  # 47: a seventh colour
    (33, 5, "spine(4.5)", 1, 0, 3, 74, 0),
    (14, 6, "clusters(3, 3)", 2, 4, 0, 98, 0),
    (15, 5, "diamond", 1, 0, 0, 78, 0),  # 50: a breather
    (24, 6, "wave(5.5, 4, 1.5)", 3, 0, 4, 104, 319),
    (26, 6, "mushroom(1.5, 14, 0.5)", 1, 0, 0, 98, 0),
    (22, 5, "neck(3, 1.5, 7.5)", 2, 4, 2, 76, 0),
    (21, 5, "comb(2, 3)", 1, 0, 4, 89, 0),
    (36, 5, "wave(4.5, 4, 3)", 1, 0, 4, 69, 0),
    (19, 6, "arch(3, 4)", 3, 0, 2, 97, 293),
    (18, 5, "clusters(3, 4)", 3, 4, 2, 85, 259),
    (34, 6, "cross(9, 3.5)", 1, 0, 5, 82, 0),
    (33, 5, "mushroom(2.5, 18, 0.5)", 1, 0, 0, 82, 0),
    (38, 6, "spine(4)", 1, 0, 6, 97, 0),  # 60: the last level
]

# Pictures exist for these fruit codes.
FRUIT_CODES = [21, 22, 23, 24, 25]
ELECTRIC_CODE = 13

# What a level asks, by game type (and for a fruit level against the clock), in English and
# Russian.
GOALS = {
    1: ("Pop every bubble.", "Лопни все пузыри."),
    2: ("Drop every fruit into the pots.", "Урони все фрукты в кастрюли."),
    3: ("Clear the board before the clock runs out.", "Очисти поле, пока не вышло время."),
}
TIMED_FRUIT_GOAL = ("Drop every fruit into the pots before the clock runs out.",
                    "Урони все фрукты в кастрюли, пока не вышло время.")

# What is new on each level, in one short sentence, in English and Russian.
NOTES = {
    1: ("Aim with your finger and lift it to shoot.",
        "Прицелься пальцем и отпусти, чтобы выстрелить."),
    2: ("The board narrows: pop high and what hangs below falls.",
        "Поле сужается: лопай повыше, и всё, что висит ниже, упадёт."),
    3: ("Tap the next bubble to swap it with the one you shoot.",
        "Нажми на следующий пузырь, чтобы поменять его с тем, которым стреляешь."),
    4: ("Four pillars: cut one at the top and it falls.",
        "Четыре столба: подрежь столб наверху, и он упадёт."),
    5: ("A narrow waist holds the whole bottom half.",
        "Узкая талия держит всю нижнюю половину."),
    6: ("A wide body hangs from a narrow neck: bank off a wall to reach it.",
        "Широкое тело висит на узкой шее: отрази выстрел от стены, чтобы достать до неё."),
    7: ("A fourth colour joins the board.", "На поле появился четвёртый цвет."),
    8: ("A long funnel of four colours.", "Длинная воронка из четырёх цветов."),
    9: ("The board hangs from the fruit at the top: free the fruit below.",
        "Поле висит на фрукте наверху: освободи фрукты внизу."),
    10: ("Three towers to take down: a breather.", "Три башни, которые нужно снести: передышка."),
    11: ("A wall with windows: shoot through them.", "Стена с окнами: стреляй сквозь них."),
    12: ("Two bunches of fruit hang on thin strings.",
         "Две грозди с фруктами висят на тонких нитях."),
    13: ("A ring with a hollow heart.", "Кольцо с пустой серединой."),
    14: ("The clock runs: every second counts.", "Часы идут: дорога каждая секунда."),
    15: ("Three bunches on strings: cut a string to drop its bunch.",
         "Три грозди на нитях: перережь нить, и гроздь упадёт."),
    16: ("A band that swings from side to side, against the clock.",
         "Лента, которая вьётся из стороны в сторону, на время."),
    17: ("The board is taller than the screen: it moves down as you clear it.",
         "Поле выше экрана: оно опускается, пока ты его очищаешь."),
    18: ("A wall of fruit under a narrow neck.", "Стена из фруктов под узкой шеей."),
    19: ("A fifth colour joins the board.", "На поле появился пятый цвет."),
    20: ("Steps down from the left: a breather.", "Ступени слева направо: передышка."),
    21: ("A band that leans to the right: bank off the wall to reach its top.",
         "Лента, которая клонится вправо: отрази выстрел от стены, чтобы достать до её верха."),
    22: ("Hit an electric bubble to clear its row and every row below it.",
         "Попади в электрический пузырь, чтобы убрать его ряд и все ряды под ним."),
    23: ("A frame with a bar across the middle.", "Рамка с перекладиной посередине."),
    24: ("A comb of teeth with electric bubbles among them.",
         "Гребень с зубцами и электрическими пузырями между ними."),
    25: ("A thin waist, against the clock.", "Тонкая талия, на время."),
    26: ("A thick band winds twice down a tall board.",
         "Толстая лента дважды петляет по высокому полю."),
    27: ("Fruit and electric bubbles on one board.",
         "Фрукты и электрические пузыри на одном поле."),
    28: ("An arch with a hollow inside: open a leg or the bottom bar.",
         "Арка с пустотой внутри: пробей ножку или нижнюю перекладину."),
    29: ("Electric bubbles against the clock.", "Электрические пузыри на время."),
    30: ("A checkerboard of blocks: a breather.", "Шахматная доска из блоков: передышка."),
    31: ("Three towers with electric bubbles inside.",
         "Три башни с электрическими пузырями внутри."),
    32: ("A wall of five colours with windows in it.",
         "Стена из пяти цветов с окнами."),
    33: ("A sixth colour joins the board.", "На поле появился шестой цвет."),
    34: ("Three bunches of fruit on short strings.", "Три грозди с фруктами на коротких нитях."),
    35: ("A band that leans to the right, against the clock.",
         "Лента, которая клонится вправо, на время."),
    36: ("A deep funnel with three electric bubbles.",
         "Глубокая воронка с тремя электрическими пузырями."),
    37: ("A bridge on two piers: cut a pier to bring it down.",
         "Мост на двух опорах: подрежь опору, чтобы обрушить его."),
    38: ("Fruit inside a cup, against the clock.", "Фрукты внутри чаши, на время."),
    39: ("A tall, thick spine with electric bubbles.",
         "Высокий толстый хребет с электрическими пузырями."),
    40: ("Four thin pillars: a breather.", "Четыре тонких столба: передышка."),
    41: ("A mushroom on a thin stalk: cut the stalk.",
         "Гриб на тонкой ножке: подрежь ножку."),
    42: ("A frame with electric bubbles, against the clock.",
         "Рамка с электрическими пузырями, на время."),
    43: ("A wall of four fruits under the thinnest neck.",
         "Стена из четырёх фруктов под самой тонкой шеей."),
    44: ("A wide band with a gentle swing.", "Широкая лента с плавным изгибом."),
    45: ("Shelves on two posts, with electric bubbles.",
         "Полки на двух стойках, с электрическими пузырями."),
    46: ("A large ring: the heart is out of reach at first.",
         "Большое кольцо: до середины сразу не добраться."),
    47: ("A seventh colour joins the board.", "На поле появился седьмой цвет."),
    48: ("A tall spine with electric bubbles along it.",
         "Высокий хребет с электрическими пузырями."),
    49: ("Four fruits in three bunches on strings.",
         "Четыре фрукта в трёх гроздьях на нитях."),
    50: ("A wide diamond: a breather.", "Широкий ромб: передышка."),
    51: ("A long swinging band with electric bubbles, against the clock.",
         "Длинная вьющаяся лента с электрическими пузырями, на время."),
    52: ("A big mushroom cap on the thinnest stalk: cut it and the cap falls.",
         "Большая шляпка гриба на самой тонкой ножке: подрежь её, и шляпка упадёт."),
    53: ("A wall of fruit in a heavy body on a long, thin neck.",
         "Стена из фруктов в тяжёлом теле на длинной тонкой шее."),
    54: ("Four long teeth with four electric bubbles.",
         "Четыре длинных зубца с четырьмя электрическими пузырями."),
    55: ("A wide band winds down the tallest board yet, with electric bubbles.",
         "Широкая лента петляет по самому высокому полю, с электрическими пузырями."),
    56: ("A heavy arch, against the clock.", "Тяжёлая арка, на время."),
    57: ("Fruit in three bunches on strings, against the clock.",
         "Фрукты в трёх гроздьях на нитях, на время."),
    58: ("A tall cross with electric bubbles down its post.",
         "Высокий крест с электрическими пузырями на столбе."),
    59: ("A tall mushroom with a heavy cap: cut its stalk.",
         "Высокий гриб с тяжёлой шляпкой: подрежь ему ножку."),
    60: ("The last level: the tallest spine, with six electric bubbles.",
         "Последний уровень: самый высокий хребет, с шестью электрическими пузырями."),
}

# Fruit levels whose fruits stand side by side in a wall near the bottom rather than spread.
FRUIT_WALLS = {18, 43, 53}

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
        if self.number in FRUIT_WALLS:
            # The others side by side, two rows above the bottom, around the middle.
            row = self.rows - 3
            for k in range(1, self.fruit_count):
                u = 10 + 2 * (k - self.fruit_count / 2.0)
                fruits.append(nearest(present - set(fruits), (row, u)))
            return fruits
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
        goal = GOALS[self.game_type]
        if self.fruits and self.game_type == 3:
            goal = TIMED_FRUIT_GOAL
        note = NOTES[self.number]
        description = goal[0] + " " + note[0]
        description_ru = goal[1] + " " + note[1]
        return {
            "level_id": self.number,
            "game_type": self.game_type,
            "filename": self.scene_file,
            "description": description,
            "description_ru": description_ru,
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
    text = json.dumps(fields, indent=2, ensure_ascii=False)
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


def shared_layouts(levels):
    """Pairs of levels whose cells are the same, as they stand or in a mirror (the level linter's
    rule, tests/levels: levellint::sharedLayouts)."""
    seen = {}
    shared = []
    for lv in levels:
        key = board.layout_key(lv.bubbles + lv.fruits)
        if key in seen:
            shared.append((seen[key], lv.number))
        seen.setdefault(key, lv.number)
    return shared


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
    for first, second in shared_layouts(levels):
        print("levelgen: levels %d and %d share one layout" % (first, second))
    if shared_layouts(levels):
        return 1
    if args.table:
        print(difficulty_table(levels))
        return 0
    write_levels(levels, args.out)
    write(os.path.join(args.out, "Pots.csb"), dump(pots_scene()))
    print("wrote %d levels to %s" % (len(levels), os.path.normpath(args.out)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
