#!/usr/bin/env python3
"""Tunes the shots of the level table against the simulator's player model.

    tools/levelgen/tune.py [--sim build/bin/kolbaro-sim] [--seeds 20] [--levels 1-60]

Writes the levels of levelgen.py, each with the most shots a level may give (90), into a
scratch assets folder, lets `kolbaro-sim difficulty --assets` play them with the expert and the
casual player, and reads from every won game how many shots it needed. For each level it then
prints the fewest shots with which the casual player still wins the share of games the curve
asks for, and no fewer than the expert needs on every seed (plus a margin of 2). A level whose
casual player cannot reach its target even with 90 shots is marked "too hard"; one that the
casual wins far above the curve even with the expert's shots is marked "too easy": change its
rows, colours or shape. --apply writes the suggested shots (and 3 s a shot on the clock) into
the LEVELS table of levelgen.py; then run levelgen.py and check with
`kolbaro-sim difficulty --seeds 20`.

The curve: the casual player's first-try win rate falls evenly from 95% on level 1 to 40% on
level 60, and every tenth level (10, 20, ...) is a breather, 20 points easier.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the tool folder free of caches

import levelgen

MAX_SHOTS = 90
EXPERT_MARGIN = 2
SECONDS_PER_SHOT = 3  # timed levels: a person needs about this long to aim and fire


def is_breather(level):
    return level % 10 == 0 and level < 60


def target(level):
    trend = 0.95 - 0.55 * (level - 1) / 59.0
    return min(0.95, trend + 0.20) if is_breather(level) else trend


def play(sim, levels, seeds, shots):
    """{(level, skill): [shots needed or None for a loss, ...]} with every level given shots."""
    scratch = tempfile.mkdtemp(prefix="kolbaro-tune-")
    try:
        for lv in levels:
            lv.shots = shots
            if lv.game_type == 3:
                lv.timer = SECONDS_PER_SHOT * shots
        levelgen.write_levels(levels, scratch)
        numbers = ",".join(str(lv.number) for lv in levels)
        out = subprocess.run([sim, "difficulty", "--quiet", "--games", "--assets", scratch,
                              "--seeds", str(seeds), "--levels", numbers],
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
        needed.setdefault(key, []).append(shots - game["shotsLeft"] if game["won"] else None)
    return needed


def wins_with(needed, shots):
    return sum(1 for n in needed if n is not None and n <= shots)


def apply(suggested):
    """Rewrites the shots and timer of the given levels ({number: shots}) in levelgen.py."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "levelgen.py")
    with open(path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    first = lines.index("LEVELS = [") + 2
    for number, shots in suggested.items():
        at = first + number - 1
        row = re.match(r"(\s*\()(.*), (\d+), (\d+)(\),.*)$", lines[at])
        timed = int(row.group(2).split(",")[3]) == 3
        lines[at] = "%s%s, %d, %d%s" % (row.group(1), row.group(2), shots,
                                        SECONDS_PER_SHOT * shots if timed else 0, row.group(5))
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sim", default=os.path.join(here, "..", "..", "build", "bin",
                                                      "kolbaro-sim"))
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--levels", default="1-60")
    parser.add_argument("--apply", action="store_true",
                        help="write the suggested shots into levelgen.py's table")
    args = parser.parse_args()
    wanted = levelgen.parse_range(args.levels)
    levels = [lv for lv in levelgen.build_levels() if lv.number in wanted]
    shots_now = {lv.number: lv.shots for lv in levels}  # play() gives every level its most
    needed = play(args.sim, levels, args.seeds, MAX_SHOTS)

    suggested = {}
    print("level shots (now) suggest  casual  target  expert-max  note")
    for lv in levels:
        expert = needed.get((lv.number, "expert"), [])
        casual = needed.get((lv.number, "casual"), [])
        note = ""
        if None in expert or not expert:
            note = "expert loses with 90: too hard"
            expert_max = MAX_SHOTS
        else:
            expert_max = max(expert)
        want = target(lv.number)
        shots = min(MAX_SHOTS, expert_max + EXPERT_MARGIN)
        while shots < MAX_SHOTS and wins_with(casual, shots) < want * args.seeds - 1e-9:
            shots += 1
        rate = wins_with(casual, shots) / float(args.seeds)
        suggested[lv.number] = shots
        if not note and rate < want - 0.05:
            note = "too hard"
        elif not note and rate > want + 0.15:
            note = "too easy"
        print("%5d %5d %7d %7.0f%% %6.0f%% %10d  %s" % (
            lv.number, shots_now[lv.number], shots, 100 * rate, 100 * want, expert_max, note))
    if args.apply:
        apply(suggested)
    return 0


if __name__ == "__main__":
    sys.exit(main())
