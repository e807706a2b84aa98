#!/usr/bin/env python3
"""Tunes the shots (and clocks) of the level table against the simulator's player model.

    tools/levelgen/tune.py [--sim build/bin/kolbaro-sim] [--seeds 1-40] [--levels 1-60]
                           [--apply | --check]

Writes the levels of levelgen.py, each with the most shots a level may give (120) and a clock
that never runs out, into a scratch assets folder, lets `kolbaro-sim difficulty --assets` play
them with the expert and with sixteen casual players on every board of the tuning seeds (the
expert also on seeds 2001 to 2400), and reads from every won game how many shots it needed and
how long its clock ran. For each level it then prints the shots with which the casual players
win the share of first tries the curve asks for, as near as whole shots come to it, and no fewer
than the expert needs on every seed plus a margin (a tenth of them, 2 at the least). A timed
level gets the shots for 10 points more than its target and the clock (whole seconds, never
shorter than the expert needs plus a tenth, 5 s at the least) that brings it down to the
target: there the clock, not the shots, is what a player plays against. A level whose casual player cannot
reach its target even with 120 shots is marked "too hard"; one that the casual wins far above
the curve even with the expert's shots is marked "too easy": change its rows, colours or shape.

The casual rate is not read off the 40 tuning boards as it stands: boards differ (some deal
colours a player loses on), and 40 of them may be easier or harder than a level's boards at
large. The expert's shots on a board say how hard it is, and the expert also plays the 400
seeds from 2001, so WinRate corrects the tuning boards' rate by how far their expert shots lie
from the expert's shots on all of its boards (a regression estimate; see WinRate). Measured on
five other sets of 40 seeds (6001 to 6200, eight players a board) against one player on each of
400 seeds from 5001, on levels 11 to 60, it takes the error of the rate from 4.1 to 3.6 points
(root mean square, less the 400 seeds' own noise); the expert's score as a second measure of a
board adds nothing to it. Reading the rate through neighbouring shot counts instead would not
help: the rates at two neighbouring counts come from almost the same won games, so averaging
them averages nothing of the boards' luck away.

Only the player model and the tuning seeds decide the suggestion (every game is played with the
most shots), so a run repeats exactly: --check exits 1 when any level's shots or clock in the
table differ from the suggestion, --apply writes the suggestion into the LEVELS table of
levelgen.py; then run levelgen.py and stars.py, and check the curve on the validation seeds,
which the tuner never reads:
`kolbaro-sim difficulty --seeds 1-40 --validation 1001-1080 --plot docs/difficulty.png`.

The curve: the casual player's first-try win rate falls evenly from 97% on level 1 to 37.5% on
level 60, but no lower than 96% on levels 1 to 5, and every tenth level (10, 20, ... 50) is a
breather, 20 points easier (98% at most). The ends sit inside what the levels promise with room
for the luck of 80 boards (a rate measured there moves by 3 to 6 points): levels 1 to 5 won 90%
of the time or more, levels 55 to 60 (41% to 37.5% here) 30% to 50%, a breather 10 points above
the trend or more.
"""

import argparse
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the tool folder free of caches

import levelgen

MAX_SHOTS = 120
FREE_CLOCK = 900  # seconds: more than 120 shots take a person
EXPERT_MARGIN = 2  # shots at the least
EXPERT_SHARE = 0.1  # of the expert's most shots, when more than EXPERT_MARGIN: on seeds the
                    # tuner never saw the expert needs a few more now and then
EXPERT_CLOCK_MARGIN = 5  # seconds
CLOCK_SHARE = 0.10  # of the wins a timed level's clock takes away
TUNING_SEEDS = "1-40"
# Casual players on every tuning board: the rate then rests on the 40 boards, hardly on the luck
# of 40 players (WinRate corrects for the luck of the boards).
PLAYERS = 16
# Where the expert's most shots are read: the tuning seeds and these (neither is a validation
# seed), so the expert wins on seeds the tuner never saw.
EXPERT_SEEDS = "2001-2400"


def is_breather(level):
    return level % 10 == 0 and level < 60


def target(level):
    trend = 0.97 - 0.595 * (level - 1) / 59.0
    if level <= 5:
        return max(trend, 0.96)
    return min(0.98, trend + 0.20) if is_breather(level) else trend


def play(sim, levels, seeds, skill="both", players=1):
    """{(level, skill): [(seed, (shots, clock) needed, or None for a loss), ...]}, every level
    played with the most shots and a clock that does not run out."""
    scratch = tempfile.mkdtemp(prefix="kolbaro-tune-")
    try:
        for lv in levels:
            lv.shots = MAX_SHOTS
            if lv.game_type == 3:
                lv.timer = FREE_CLOCK
        levelgen.write_levels(levels, scratch)
        numbers = ",".join(str(lv.number) for lv in levels)
        out = subprocess.run([sim, "difficulty", "--quiet", "--games", "--assets", scratch,
                              "--seeds", seeds, "--levels", numbers, "--skill", skill,
                              "--players", str(players)],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True,
                             text=True).stdout
    finally:
        shutil.rmtree(scratch)
    needed = {}
    for line in out.splitlines():
        game = json.loads(line)
        if game.get("event") != "game":
            continue
        key = (game["level"], game["skill"])
        won = (MAX_SHOTS - game["shotsLeft"], game.get("clock", 0) + 1) if game["won"] else None
        needed.setdefault(key, []).append((game["seed"], won))
    return needed


def expert_cost(n):
    """What a board costs the expert: the shots it needed, one more than the most for a loss."""
    return MAX_SHOTS + 1 if n is None else n[0]


def mean(values):
    return sum(values) / float(len(values))


class WinRate:
    """The casual players' first-try win rate on a level as a function of the shots (and the
    clock), measured on the tuning boards and corrected by how hard those boards are for the
    expert.

    Forty boards are few: a level's tuning boards may happen to be easier or harder than its
    boards at large, and the rate read from them is off by as much (3 to 5 points; the players'
    own luck, with PLAYERS of them on every board, is a point or so of it). The expert plays the
    same 40 boards and EXPERT_SEEDS besides, so how many shots it needs is known for the boards
    at large, and on the tuning boards a casual player's rate goes with the expert's shots (the
    boards the expert needs more shots for are the ones the players lose). So the rate is read
    as a regression estimate: the mean of the boards' rates, less the slope of the rate on the
    expert's shots (fitted on the tuning boards) times how far the tuning boards' expert shots
    lie from the expert's shots on all its boards. Where the two do not go together the slope is
    about 0 and the rate is the plain mean."""

    def __init__(self, casual, expert_tuning, expert_all):
        self.boards = {}  # seed: [needs of its players]
        for seed, n in casual:
            self.boards.setdefault(seed, []).append(n)
        cost = {seed: expert_cost(n) for seed, n in expert_tuning}
        self.seeds = sorted(seed for seed in self.boards if seed in cost)
        self.cost = [cost[seed] for seed in self.seeds]
        everywhere = [expert_cost(n) for _, n in expert_all]
        self.shift = mean(self.cost) - mean(everywhere) if self.seeds and everywhere else 0.0

    def __call__(self, shots, clock=None):
        if not self.seeds:
            return 0.0
        rates = [wins_with(self.boards[seed], shots, clock) / float(len(self.boards[seed]))
                 for seed in self.seeds]
        m, c = mean(rates), mean(self.cost)
        spread = sum((x - c) ** 2 for x in self.cost)
        slope = sum((r - m) * (x - c) for r, x in zip(rates, self.cost)) / spread if spread else 0
        return min(1.0, max(0.0, m - slope * self.shift))


def wins_with(needed, shots, clock=None):
    return sum(1 for n in needed
               if n is not None and n[0] <= shots and (clock is None or n[1] <= clock))


def nearest(rate, least, most, share):
    """The whole number from least to most at which rate (rising with it) comes nearest to share:
    the first that reaches it, or the one before when that one misses by less. Where one shot
    more wins several points more, taking always the first that reaches the share would leave
    the level easier than its target by half a step on average."""
    n = least
    while n < most and rate(n) < share - 1e-9:
        n += 1
    if n > least and share - rate(n - 1) < rate(n) - share:
        n -= 1
    return n


def suggest(lv, expert, rate):
    """(shots, clock or 0, rate, note) for a level: expert is its needs on every expert seed,
    rate its WinRate."""
    note = ""
    if None in expert or not expert:
        note = "expert loses with %d: too hard" % MAX_SHOTS
        expert_shots, expert_clock = MAX_SHOTS, FREE_CLOCK
    else:
        expert_shots = max(n[0] for n in expert)
        expert_clock = max(n[1] for n in expert)
    want = target(lv.number)
    least = min(MAX_SHOTS,
                expert_shots + max(EXPERT_MARGIN, math.ceil(EXPERT_SHARE * expert_shots)))
    clock = 0
    if lv.game_type == 3:
        shots = nearest(rate, least, MAX_SHOTS, min(0.97, want + CLOCK_SHARE))
        clock = nearest(lambda c: rate(shots, c),
                        expert_clock + max(EXPERT_CLOCK_MARGIN,
                                           math.ceil(EXPERT_SHARE * expert_clock)),
                        FREE_CLOCK, want)
        won = rate(shots, clock)
    else:
        shots = nearest(rate, least, MAX_SHOTS, want)
        won = rate(shots)
    if not note and won < want - 0.05:
        note = "too hard"
    elif not note and won > want + 0.15:
        note = "too easy"
    return shots, clock, won, note


def apply(suggested):
    """Rewrites the shots and timer of the given levels ({number: (shots, clock)}) in
    levelgen.py."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "levelgen.py")
    with open(path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    first = lines.index("LEVELS = [") + 2
    for number, (shots, clock) in suggested.items():
        at = first + number - 1
        row = re.match(r"(\s*\()(.*), (\d+), (\d+)(\),.*)$", lines[at])
        lines[at] = "%s%s, %d, %d%s" % (row.group(1), row.group(2), shots, clock, row.group(5))
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sim", default=os.path.join(here, "..", "..", "build", "bin",
                                                      "kolbaro-sim"))
    parser.add_argument("--seeds", default=TUNING_SEEDS, help="N or A-B (default 1-40)")
    parser.add_argument("--levels", default="1-60")
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--apply", action="store_true",
                       help="write the suggested shots and clocks into levelgen.py's table")
    group.add_argument("--check", action="store_true",
                       help="exit 1 when the table differs from the suggestion")
    args = parser.parse_args()
    wanted = levelgen.parse_range(args.levels)
    levels = [lv for lv in levelgen.build_levels() if lv.number in wanted]
    now = {lv.number: (lv.shots, lv.timer) for lv in levels}  # play() gives every level its most
    needed = play(args.sim, levels, args.seeds, players=PLAYERS)
    # The expert's needs on many more seeds set the least shots (it must win every game) and say
    # how hard the tuning boards are against boards at large.
    more = play(args.sim, levels, EXPERT_SEEDS, "expert")

    suggested = {}
    differ = []
    print("level shots (now) suggest clock (now) suggest  casual  target  expert-max  note")
    for lv in levels:
        tuning = needed.get((lv.number, "expert"), [])
        expert = tuning + more.get((lv.number, "expert"), [])
        casual = needed.get((lv.number, "casual"), [])
        shots, clock, won, note = suggest(lv, [n for _, n in expert],
                                          WinRate(casual, tuning, expert))
        suggested[lv.number] = (shots, clock)
        if now[lv.number] != (shots, clock):
            differ.append(lv.number)
        expert_max = max((n[0] for _, n in expert if n), default=MAX_SHOTS)
        print("%5d %11d %7d %11d %7d %6.0f%% %6.0f%% %10d  %s" % (
            lv.number, now[lv.number][0], shots, now[lv.number][1], clock, 100 * won,
            100 * target(lv.number), expert_max, note))
    if args.apply:
        apply(suggested)
    elif args.check:
        if differ:
            print("tune: the table differs from the suggestion on levels %s" %
                  ", ".join(map(str, differ)))
            return 1
        print("tune: the table gives the suggested shots and clocks on every level")
    return 0


if __name__ == "__main__":
    sys.exit(main())
