#!/usr/bin/env python3
"""Plays the generated levels with the simulator's bot to check that their shot counts are winnable.

    tools/levelgen/playtest.py [--games 8] [--levels 1-60] [--jobs N] [--sim PATH]

Every game is a run of the built simulator (build/bin/kolbaro-sim by default; build it with
scripts/build build), `kolbaro-sim play --level N --seed S --autoplay --moves SHOTS`, so the game's
own rules and its own bot play it: nothing here holds a copy of the rules. The boards come from
the committed level files (run levelgen.py first after changing the table); the shots, and the
clock of timed levels, come from the table below LEVELS in levelgen.py. The bot cannot use
power-ups or buy more shots. For each aim in a fan of slopes it follows the shot with the board's
own flight and takes the aim whose shot joins the largest group of its colour, trying the
preview's colour too (swapping is free).

It prints, per level, the shots it used in the games it won (median and worst), its win rate
with the level's shots, the number of shots that would let it win 90% of its games, and the shots
(and, for timed levels, the seconds) that the level table should give: the bot aims perfectly and
a player does not, so the table gives 1.8 times the bot's 90% figure on level 1, falling evenly to
1.3 times on level 60, in steps of 5 shots, and 3 seconds a shot on the clock.
"""

import argparse
import json
import math
import multiprocessing
import os
import statistics
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the tool folder free of caches

import levelgen

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DEFAULT_SIM = os.path.join(REPO, "build", "bin", "kolbaro-sim")
FREE_SHOTS = 10000
FREE_SECONDS = 24 * 3600  # a clock that never runs out in a game of FREE_SHOTS


def play_one(job):
    """One game in the simulator: (level, shots used in a won game or None)."""
    sim, number, seed, shots, timer = job
    command = [sim, "play", "--level", str(number), "--seed", str(seed), "--autoplay",
               "--quiet", "--moves", str(shots)]
    if timer:
        command += ["--timer", str(timer)]
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                         check=False)
    if run.returncode != 0:
        raise RuntimeError("%s failed with status %d" % (" ".join(command), run.returncode))
    for line in run.stdout.splitlines():
        event = json.loads(line)
        if event.get("event") == "end":
            # The first ending decides: the bot buys no shots, so a loss is the last word.
            return number, shots - event["movesLeft"] if event["result"] == "victory" else None
    return number, None


def stale_files(levels, numbers):
    """Levels whose committed file does not match the table (levelgen.py not run since)."""
    stale = []
    for n in numbers:
        level = levels[n - 1]
        path = os.path.join(REPO, "assets", "json", "Level%d.json" % n)
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError):
            stale.append(n)
            continue
        if data.get("bubble_size") != len(level.bubbles) or \
                data.get("game_type") != level.game_type:
            stale.append(n)
    return stale


def suggested_shots(number, need):
    factor = 1.8 - 0.5 * (number - 1) / 59.0
    return 5 * math.ceil(need * factor / 5.0)


def suggested_timer(shots):
    return 10 * math.ceil(shots * 3.0 / 10.0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--games", type=int, default=8, help="games per level")
    parser.add_argument("--levels", default="1-60")
    parser.add_argument("--jobs", type=int, default=multiprocessing.cpu_count())
    parser.add_argument("--seed", type=int, default=0,
                        help="added to every game's seed: check on games the table was not made from")
    parser.add_argument("--free", action="store_true",
                        help="unlimited shots and time: measure what the bot needs")
    parser.add_argument("--sim", default=DEFAULT_SIM, help="the kolbaro-sim binary")
    args = parser.parse_args()
    if not os.access(args.sim, os.X_OK):
        print("playtest: no simulator at %s (build it with scripts/build build)" % args.sim,
              file=sys.stderr)
        return 2
    levels = levelgen.build_levels()
    numbers = list(levelgen.parse_range(args.levels))
    stale = stale_files(levels, numbers)
    if stale:
        print("playtest: the level files of levels %s do not match the table; run levelgen.py"
              % ", ".join(map(str, stale)), file=sys.stderr)
        return 2
    jobs = []
    for n in numbers:
        level = levels[n - 1]
        shots = FREE_SHOTS if args.free else level.shots
        timer = (FREE_SECONDS if args.free else level.timer) if level.game_type == 3 else 0
        jobs += [(args.sim, n, 1000 * n + g + args.seed, shots, timer) for g in range(args.games)]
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
