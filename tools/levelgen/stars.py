#!/usr/bin/env python3
"""Sets each level's three star targets from the simulator's players.

    tools/levelgen/stars.py [--sim build/bin/kolbaro-sim] [--assets assets] [--seeds 20]
                            [--levels 1-60] [--dry-run]

Lets `kolbaro-sim difficulty --games --assets DIR` play the level files of DIR (default: the
repository's assets) with the expert and the casual player on seeds 1 to N, reads the total of
every won game, and writes "star_targets" [one, two, three] into each level file:

- one star: the lowest casual win, so every win a person makes reaches it (and a win always
  earns at least one star);
- two stars: the median casual win, so a clean casual win gets one or two stars;
- three stars: the lower quartile of the expert's wins, so an expert-like game gets three.

Each target is rounded down to a multiple of 10 and kept 10 above the one before. A level that
no player wins keeps the targets it has (a line says so). Only the "star_targets" line of a file
changes (it is added after "shooting_size" when absent), so the rest of the file stays as the
level generator wrote it. Re-run it after levelgen.py and tune.py whenever a level changes.
"""

import argparse
import json
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the tool folder free of caches

import levelgen

STEP = 10


def play(sim, assets, seeds, levels):
    """{(level, skill): [totals of the won games]} for every level played."""
    numbers = ",".join(str(n) for n in levels)
    out = subprocess.run([sim, "difficulty", "--quiet", "--games", "--assets", assets,
                          "--seeds", str(seeds), "--levels", numbers],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True,
                         text=True).stdout
    totals = {}
    for line in out.splitlines():
        game = json.loads(line)
        if game.get("event") != "game":
            continue
        key = (game["level"], game["skill"])
        totals.setdefault(key, [])
        if game["won"]:
            totals[key].append(game["score"])
    return totals


def quantile(values, share):
    """The value below which the given share of the sorted values lie (nearest rank)."""
    ordered = sorted(values)
    rank = min(len(ordered) - 1, max(0, int(share * len(ordered) + 0.5) - 1))
    return ordered[rank]


def round_down(value):
    return max(0, value // STEP * STEP)


def targets(casual, expert):
    """The three targets from the casual and the expert player's winning totals, or None."""
    if not casual and not expert:
        return None
    casual = casual or expert
    expert = expert or casual
    one = round_down(min(casual))
    two = round_down(quantile(casual, 0.5))
    three = round_down(quantile(expert, 0.25))
    two = max(two, one + STEP)
    three = max(three, two + STEP)
    return [one, two, three]


def write_targets(path, scores):
    """Puts "star_targets" into the level file at path, changing nothing else."""
    with open(path, encoding="utf-8") as source:
        text = source.read()
    line = '"star_targets": [%d, %d, %d]' % tuple(scores)
    if re.search(r'"star_targets":\s*\[[^\]]*\]', text):
        text = re.sub(r'"star_targets":\s*\[[^\]]*\]', line, text, count=1)
    else:
        found = re.search(r'^(\s*)"shooting_size":\s*-?\d+,\n', text, re.M)
        if not found:
            raise SystemExit("%s: no \"shooting_size\" line to put the targets after" % path)
        text = text[:found.end()] + found.group(1) + line + ",\n" + text[found.end():]
    json.loads(text)  # still a level file
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.join(here, "..", "..")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sim", default=os.path.join(root, "build", "bin", "kolbaro-sim"))
    parser.add_argument("--assets", default=os.path.join(root, "assets"),
                        help="the assets folder whose level files are played and written")
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--levels", default="1-60")
    parser.add_argument("--dry-run", action="store_true", help="print the targets only")
    args = parser.parse_args()
    assets = os.path.abspath(args.assets)
    levels = list(levelgen.parse_range(args.levels))
    totals = play(args.sim, assets, args.seeds, levels)

    print("level  casual min/median  expert q25   targets")
    for n in levels:
        casual = totals.get((n, "casual"), [])
        expert = totals.get((n, "expert"), [])
        scores = targets(casual, expert)
        if scores is None:
            print("%5d  no player wins it: its targets are left as they are" % n)
            continue
        print("%5d  %6s %6s      %6s     %s" % (
            n, min(casual) if casual else "-", quantile(casual, 0.5) if casual else "-",
            quantile(expert, 0.25) if expert else "-", scores))
        if not args.dry_run:
            write_targets(os.path.join(assets, "json", "Level%d.json" % n), scores)
    return 0


if __name__ == "__main__":
    sys.exit(main())
