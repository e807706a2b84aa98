#!/usr/bin/env python3
"""The expert bot's shots: how many it needs per level, and whether it wins every game.

Plays every level on the validation seeds with the expert ("kolbaro-sim difficulty --skill expert
--games") and prints, per level and over all games, the mean, the 90th percentile and the most
shots it fired, and the games it lost. With --save FILE it keeps the game lines, with --from FILE it
reads saved ones instead of playing, and with --against FILE it prints a saved run's figures beside
this one's (e.g. a run of the tree before a change to the bot; --build names another build's
folder, --assets the level files it plays). --time also plays both skills over the same games,
as the curve's report does, and prints how long that took.

Usage: bench/expert_shots.py [--build build] [--assets DIR] [--levels 1-60] [--seeds 1001-1080]
                             [--save FILE] [--from FILE] [--against FILE] [--time]
"""
import argparse
import json
import math
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def play(sim, levels, seeds, skill, assets):
    command = [str(sim), "difficulty", "--levels", levels, "--seeds", seeds, "--skill", skill,
               "--games", "--quiet"]
    if assets:
        command += ["--assets", str(Path(assets).resolve())]
    begin = time.monotonic()
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    seconds = time.monotonic() - begin
    if run.returncode != 0:
        sys.stderr.write(run.stderr)
        sys.exit(f"expert_shots: {' '.join(command)} failed ({run.returncode})")
    return run.stdout.splitlines(), seconds, run.stderr


def expert_games(lines):
    """The expert's games by level: lists of (shots, won)."""
    games = {}
    for text in lines:
        line = json.loads(text)
        if line.get("event") != "game" or not line["skill"].startswith("expert"):
            continue
        games.setdefault(line["level"], []).append((line["shots"], line["won"]))
    return games


def percentile(sorted_values, share):
    """The value below which `share` of the values lie (nearest rank)."""
    rank = max(1, math.ceil(share * len(sorted_values)))
    return sorted_values[rank - 1]


def figures(games):
    shots = sorted(s for s, _ in games)
    return {
        "games": len(shots),
        "mean": sum(shots) / len(shots),
        "p90": percentile(shots, 0.9),
        "max": shots[-1],
        "lost": sum(1 for _, won in games if not won),
    }


def row(name, f):
    return f"{name:>6} {f['mean']:6.1f} {f['p90']:4d} {f['max']:4d} {f['lost']:4d}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--assets")
    parser.add_argument("--levels", default="1-60")
    parser.add_argument("--seeds", default="1001-1080")
    parser.add_argument("--save")
    parser.add_argument("--from", dest="source")
    parser.add_argument("--against")
    parser.add_argument("--time", action="store_true")
    args = parser.parse_args()
    sim = (ROOT / args.build / "bin" / "kolbaro-sim").resolve()

    if args.source:
        lines = Path(args.source).read_text().splitlines()
    else:
        lines, seconds, _ = play(sim, args.levels, args.seeds, "expert", args.assets)
        print(f"expert games played in {seconds:.1f} s")
    if args.save:
        Path(args.save).write_text("\n".join(lines) + "\n")
    games = expert_games(lines)
    other = expert_games(Path(args.against).read_text().splitlines()) if args.against else {}

    header = f"{'level':>6} {'mean':>6} {'p90':>4} {'max':>4} {'lost':>4}"
    print(header + ("   | before: mean  p90  max lost" if other else ""))
    for level in sorted(games):
        text = row(str(level), figures(games[level]))
        if level in other:
            text += "   | " + row("", figures(other[level])).strip()
        print(text)
    every = [g for level in sorted(games) for g in games[level]]
    text = row("all", figures(every))
    if other:
        text += "   | " + row("", figures([g for l in sorted(other) for g in other[l]])).strip()
    print(text)

    if args.time:
        _, seconds, errors = play(sim, args.levels, args.seeds, "both", args.assets)
        speed = [l for l in errors.splitlines() if "of game time" in l]
        print(f"both skills over the same games: {seconds:.1f} s")
        for line in speed:
            print(line)


if __name__ == "__main__":
    main()
