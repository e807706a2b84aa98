#!/usr/bin/env python3
"""Plays the generated levels with a greedy bot to check that their shot counts are winnable.

    tools/levelgen/playtest.py [--games 8] [--levels 1-60] [--jobs N]

The bot plays the board's rules as the game does: shots fly 45 units a frame and bounce off the
side edges, the first bubble in list order within one diameter is hit, the shot snaps to the
nearest free of the six cells around it, bubbles within 2.75 r are linked, a group of three or
more pops, bubbles cut off from the anchors fall, an electric bubble clears its row and the rows
below without using a shot, colours leave play, and tall boards scroll. It cannot use power-ups or
buy more shots. For each aim in a fan of angles it looks at where the shot would snap, with the
shooter's colour and with the preview's (swapping is free), and takes the aim that removes the
most bubbles, else the one that lands beside the most bubbles of its colour.

It prints, per level, the shots it used in the games it won (median and worst), its win rate
with the level's shots, the number of shots that would let it win 90% of its games, and the shots
(and, for timed levels, the seconds) that the level table should give: the bot aims perfectly and
a player does not, so the table gives 1.8 times the bot's 90% figure on level 1, falling evenly to
1.3 times on level 60, in steps of 5 shots, and 3 seconds a shot on the clock.
"""

import argparse
import math
import multiprocessing
import random
import statistics
import struct
import sys

sys.dont_write_bytecode = True  # keep the tool folder free of caches

import board
import levelgen

R = board.R
DIAMETER = 2 * R
W, H = board.SCREEN_W, board.SCREEN_H
SHOOTER_Y = 3 * R  # screen space
BOARD_Y = -94  # the board node's y before any scroll
SCROLL_ROW = 87.5
STEP_Y = 45.0
# Snap offsets in the order the board tries them: lower left, lower right, right, upper right,
# upper left, left; 1.72 is a single-precision value widened to double.
F172 = struct.unpack("f", struct.pack("f", 1.72))[0]
SNAP = [(-1, -F172), (1, -F172), (2, 0), (1, F172), (-1, F172), (-2, 0)]
AIMS = [45.0 * math.tan(math.radians(a / 2.0)) for a in range(-152, 153, 5)]


def to_float(value):
    return struct.unpack("f", struct.pack("f", value))[0]


class Bubble:
    __slots__ = ("x", "y", "code", "links", "order", "mark")

    def __init__(self, x, y, code, order):
        self.x, self.y, self.code, self.order = x, y, code, order
        self.links = []
        self.mark = False


class Game:
    def __init__(self, level, seed):
        self.level = level
        self.rng = random.Random(seed)
        self.order = 0
        self.bubbles = []
        self.base = []
        self.colours = list(range(1, level.colours + 1))
        for cell in level.bubbles:
            x, y = board.cell_position(*cell)
            code = self.draw()
            if cell in level.electric:
                code = 13
            b = self.add(x, y, code)
            if not level.fruits and cell in level.anchors:
                self.base.append(b)
        for k, cell in enumerate(level.fruits):
            x, y = board.cell_position(*cell)
            b = self.add(x, y, 21 + k)
            if k == 0:
                self.base.append(b)
        for b in self.bubbles:
            self.link(b)
        self.moves = level.shots
        self.shifted = 0
        self.decided = False
        self.next = self.draw()
        self.current = self.draw()
        self.scroll()

    # Board bookkeeping.

    def add(self, x, y, code):
        b = Bubble(x, y, code, self.order)
        self.order += 1
        self.bubbles.append(b)
        return b

    def draw(self):
        pool = self.colours or list(range(1, self.level.colours + 1))
        return pool[self.rng.getrandbits(31) % len(pool)]

    def link(self, b):
        for o in self.bubbles:
            if o is not b and math.hypot(o.x - b.x, o.y - b.y) <= 2.75 * R:
                if o not in b.links:
                    b.links.append(o)
                if b not in o.links:
                    o.links.append(b)

    def remove(self, b):
        self.bubbles.remove(b)
        if b in self.base:
            self.base.remove(b)
        for o in b.links:
            if b in o.links:
                o.links.remove(b)

    def occupied(self, x, y):
        return any(abs(b.x - x) <= R and abs(b.y - y) <= R for b in self.bubbles)

    def prune_colours(self):
        present = {b.code for b in self.bubbles}
        self.colours = [c for c in self.colours if c in present]

    def rows(self):
        return len({int(b.y) for b in self.bubbles})

    def scroll(self):
        a, b = self.rows(), self.shifted
        if b >= a:
            self.shifted = 0
        elif b == 0 and not self.decided:
            self.decided = True
            if a > 15:
                self.shifted = a - 10
        elif b == 0:
            if a > 15:
                self.shifted = a - 15
        else:
            d = a - b
            if d > 15:
                self.shifted = a - 15
            elif d <= 7:
                self.shifted = b - min(15 - d, b)

    # A shot.

    def fly(self, step):
        """Where a shot with this x step ends: (hit bubble, x, y), or None when it is lost."""
        x = W / 2.0
        y = SHOOTER_Y - (BOARD_Y + SCROLL_ROW * self.shifted)
        by_band = {}
        for b in self.bubbles:
            by_band.setdefault(int(b.y // 100), []).append(b)
        while True:
            if y >= H + R:
                return None
            band = int(y // 100)
            hit = None
            for k in (band - 1, band, band + 1):
                for b in by_band.get(k, ()):
                    if (hit is None or b.order < hit.order) and \
                            math.hypot(b.x - x, b.y - y) <= DIAMETER:
                        hit = b
            if hit:
                return hit, x, y
            if x <= R or x >= W - R:
                step = -step
            x += step
            y += STEP_Y

    def snap_cell(self, hit, x, y):
        cells = [(to_float(hit.x + R * dx), to_float(hit.y + R * dy)) for dx, dy in SNAP]
        bound = math.hypot(cells[0][0] - x, cells[0][1] - y)
        chosen = None
        free = []
        for cx, cy in cells:
            d = math.hypot(cx - x, cy - y)
            if not self.occupied(cx, cy):
                free.append((d, cx, cy))
                if d <= bound:
                    chosen, bound = (cx, cy), d
        if chosen:
            return chosen
        if free:
            return min(free)[1:]
        return min((math.hypot(cx - x, cy - y), cx, cy) for cx, cy in cells)[1:]

    def group_of(self, start):
        group, queue = [], [start]
        while queue:
            x = queue.pop(0)
            for n in x.links:
                if n not in group and n.code == start.code:
                    queue.append(n)
                    group.append(n)
        return group

    def hanging(self):
        for b in self.bubbles:
            b.mark = False
        for a in self.base:
            queue = [a]
            while queue:
                x = queue.pop(0)
                for n in x.links:
                    if not n.mark:
                        n.mark = True
                        queue.append(n)
        return [b for b in self.bubbles if not b.mark]

    def resolve(self, code, landing, commit):
        """Plays an ordinary shot of this colour that lands as fly() said. Returns the number of
        bubbles it removes and, when it removes none, how many of its colour it touches."""
        hit, x, y = landing
        if hit.code == 13:
            row = [b for b in self.bubbles if b.y <= hit.y]
            if commit:
                for b in row:
                    self.remove(b)
            return len(row) + 3, 0
        sx, sy = self.snap_cell(hit, x, y)
        shot = self.add(sx, sy, code)
        self.link(shot)
        group = self.group_of(shot)
        removed, touching = 0, sum(1 for n in shot.links if n.code == code)
        if len(group) >= 3:
            for g in group:
                self.remove(g)
            fallen = self.hanging()
            for b in fallen:
                self.remove(b)
            removed = len(group) + len(fallen)
            if not commit:
                for b in group + fallen:
                    self.restore(b)
        if commit:
            if removed:
                self.prune_colours()
        else:
            self.remove(shot)
            self.order -= 1
        return removed, touching

    def restore(self, b):
        self.bubbles.append(b)
        self.bubbles.sort(key=lambda o: o.order)
        for o in b.links:
            if b not in o.links:
                o.links.append(b)
        if b in self.level_base:
            self.base.append(b)

    def play(self):
        """Plays until the board is clear or the shots run out; returns the shots used, or None."""
        self.level_base = list(self.base)
        used = 0
        while True:
            if not self.bubbles and not self.base:
                return used
            if self.moves <= 0:
                return None
            best = None
            for step in AIMS:
                landing = self.fly(step)
                if landing is None:
                    continue
                for swap, code in ((False, self.current), (True, self.next)):
                    removed, touching = self.resolve(code, landing, commit=False)
                    value = (removed, touching, -abs(step))
                    if best is None or value > best[0]:
                        best = (value, swap, landing)
            if best is None:
                self.moves -= 1
                used += 1
                continue
            _, swap, landing = best
            if swap:
                self.current, self.next = self.next, self.current
            electric = landing[0].code == 13
            self.resolve(self.current, landing, commit=True)
            self.current = self.next
            if self.current not in self.colours:
                self.current = self.draw()
            self.next = self.draw()
            self.scroll()
            if not electric:
                self.moves -= 1
                used += 1


def play_one(job):
    number, seed, shots = job
    level = levelgen.build_levels()[number - 1]
    level.shots = shots
    return number, Game(level, seed).play()


def suggested_shots(number, need):
    factor = 1.8 - 0.5 * (number - 1) / 59.0
    return 5 * math.ceil(need * factor / 5.0)


def suggested_timer(shots):
    return 10 * math.ceil(shots * 3.0 / 10.0)


def parse_range(text):
    first, _, last = text.partition("-")
    return range(int(first), int(last or first) + 1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--games", type=int, default=8, help="games per level")
    parser.add_argument("--levels", default="1-60")
    parser.add_argument("--jobs", type=int, default=multiprocessing.cpu_count())
    parser.add_argument("--seed", type=int, default=0,
                        help="added to every game's seed: check on games the table was not made from")
    parser.add_argument("--free", action="store_true",
                        help="unlimited shots: measure what the bot needs")
    args = parser.parse_args()
    levels = levelgen.build_levels()
    numbers = list(parse_range(args.levels))
    jobs = [(n, 1000 * n + g + args.seed, 10000 if args.free else levels[n - 1].shots)
            for n in numbers for g in range(args.games)]
    results = {}
    with multiprocessing.Pool(args.jobs) as pool:
        for number, used in pool.imap_unordered(play_one, jobs):
            results.setdefault(number, []).append(used)
            print("\r%d/%d games" % (sum(map(len, results.values())), len(jobs)), end="",
                  file=sys.stderr)
    print(file=sys.stderr)
    print("level shots timer   won median worst 90%  table: shots timer")
    for n in numbers:
        runs = results[n]
        level = levels[n - 1]
        won = sorted(u for u in runs if u is not None)
        enough = len(won) >= math.ceil(0.9 * len(runs))
        need = won[math.ceil(0.9 * len(runs)) - 1] if enough else None
        shots = suggested_shots(n, need) if enough else "more"
        timer = suggested_timer(shots) if enough and level.game_type == 3 else 0
        print("%5d %5d %5d %3d/%-3d %6s %5s %3s %12s %5s" % (
            n, level.shots, level.timer, len(won), len(runs),
            statistics.median(won) if won else "-", won[-1] if won else "-",
            need if enough else "-", shots, timer))
    return 0


if __name__ == "__main__":
    sys.exit(main())
