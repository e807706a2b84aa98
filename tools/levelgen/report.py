#!/usr/bin/env python3
"""Measures the shipped curve on the tuning and the validation seeds and writes the report.

    tools/levelgen/report.py [--sim build/bin/kolbaro-sim] [--docs docs] [--no-aim-errors]

Runs `kolbaro-sim difficulty --seeds 1-40 --validation 1001-1080 --plot DOCS/difficulty.png` on
the committed level files (both skills on both seed sets, the curves of both in one plot) and,
unless --no-aim-errors, `--seeds 1001-1080 --skill expert,1,1.5,2.5 --plot
DOCS/difficulty-aim-errors.png` (how much the curve rests on the casual player's aim error). It
writes DOCS/difficulty.md, a table of every level with the casual player's first-try win rate on
both seed sets against the curve, and checks the validation seeds against what the levels
promise:

- the expert wins every level on every validation seed;
- levels 1 to 5: 90% or more; levels 55 to 60: 30% to 50%;
- the breathers (10, 20, 30, 40, 50) at least 10 points above the trend (or at 95%, where the
  trend leaves no room for 10);
- every other level within 12 points of the trend, a least-squares quadratic through the
  validation rates of the levels that are not breathers.

It prints each broken promise and exits 1 when there is one.
"""

import argparse
import json
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the tool folder free of caches

import levelgen
import tune

TUNING = tune.TUNING_SEEDS
VALIDATION = "1001-1080"
AIM_ERRORS = ["1", "1.5", "2.5"]


def run(sim, args):
    out = subprocess.run([sim, "difficulty", "--quiet"] + args, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, check=True, text=True)
    levels = {}
    for line in out.stdout.splitlines():
        event = json.loads(line)
        if event.get("event") == "level":
            levels[event["level"]] = event
    speed = [l for l in out.stderr.replace("\r", "\n").splitlines() if "game time" in l]
    return levels, speed[-1] if speed else ""


def quadratic(points):
    """The least-squares a + b x + c x^2 through the points, as a function."""
    sums = [sum(x ** k for x, _ in points) for k in range(5)]
    rhs = [sum(y * x ** k for x, y in points) for k in range(3)]
    m = [[sums[i + j] for j in range(3)] + [rhs[i]] for i in range(3)]
    for i in range(3):  # Gauss-Jordan on the 3 x 4 system
        pivot = m[i][i]
        m[i] = [v / pivot for v in m[i]]
        for k in range(3):
            if k != i:
                f = m[k][i]
                m[k] = [a - f * b for a, b in zip(m[k], m[i])]
    a, b, c = (m[i][3] for i in range(3))
    return lambda x: a + b * x + c * x * x


def rate(level, series):
    return level["skills"][series]["winRate"]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sim", default=os.path.join(here, "..", "..", "build", "bin",
                                                      "kolbaro-sim"))
    parser.add_argument("--docs", default=os.path.join(here, "..", "..", "docs"))
    parser.add_argument("--no-aim-errors", action="store_true")
    args = parser.parse_args()

    levels, speed = run(args.sim, ["--seeds", TUNING, "--validation", VALIDATION, "--plot",
                                   os.path.join(args.docs, "difficulty.png")])
    aims = {}
    if not args.no_aim_errors:
        aims, _ = run(args.sim, ["--seeds", VALIDATION, "--skill", "expert," + ",".join(AIM_ERRORS),
                                 "--plot", os.path.join(args.docs, "difficulty-aim-errors.png")])
    table = {lv.number: lv for lv in levelgen.build_levels()}
    casual_v = "casual@" + VALIDATION
    expert_v = "expert@" + VALIDATION
    numbers = sorted(levels)
    trend = quadratic([(n, rate(levels[n], casual_v)) for n in numbers
                       if not tune.is_breather(n)])

    broken = []
    for n in numbers:
        v = rate(levels[n], casual_v)
        expert = levels[n]["skills"][expert_v]
        if expert["wins"] < expert["games"]:
            broken.append("level %d: the expert wins %d of %d validation games" %
                          (n, expert["wins"], expert["games"]))
        if n <= 5 and v < 0.90:
            broken.append("level %d: %.0f%% on the validation seeds, not 90%% or more" %
                          (n, 100 * v))
        if n >= 55 and not 0.30 <= v <= 0.50:
            broken.append("level %d: %.0f%% on the validation seeds, not 30%% to 50%%" %
                          (n, 100 * v))
        off = v - trend(n)
        if tune.is_breather(n) and off < 0.10 and v < 0.95:
            broken.append("level %d: a breather only %+.0f points off the trend" % (n, 100 * off))
        if not tune.is_breather(n) and abs(off) > 0.12:
            broken.append("level %d: %+.0f points off the trend" % (n, 100 * off))

    lines = [
        "# Difficulty of the 60 levels",
        "",
        "Written by `tools/levelgen/report.py` from `kolbaro-sim difficulty` on the committed "
        "levels. The shots and clocks come from `tools/levelgen/tune.py`, which reads only the "
        "tuning seeds %s (and, for the expert's most shots, seeds %s); the validation seeds %s "
        "are played here and nowhere else. Win rates are first tries of the default casual player "
        "(aim error 1.5 degrees on a direct shot, see `hosts/sim/PlayerModel.h`); *target* is "
        "the tuner's curve, *trend* a least-squares quadratic through the validation rates of the "
        "levels that are not breathers. *casual, tuning* is one player a board, as on the "
        "validation seeds; the tuner itself lets %d players play every tuning board." % (
            TUNING, tune.EXPERT_SEEDS, VALIDATION, tune.PLAYERS),
        "",
        "![the curve on the tuning and the validation seeds](difficulty.png)",
        "",
    ]
    if aims:
        lines += ["How much the curve rests on the aim error (validation seeds):", "",
                  "![aim errors 1, 1.5 and 2.5 degrees](difficulty-aim-errors.png)", ""]
    head = ("| level | rows | colours | bubbles | type | shots | clock | target | casual, tuning "
            "| casual, validation | trend | off | expert, validation |")
    if aims:
        head += " " + " | ".join("aim %s°" % a for a in AIM_ERRORS) + " |"
    lines += [head, "|" + "---|" * (head.count("|") - 1)]
    kinds = {1: "clear", 2: "fruit", 3: "clock"}
    for n in numbers:
        lv = table[n]
        v = rate(levels[n], casual_v)
        row = "| %d%s | %d | %d | %d | %s%s | %d | %s | %.0f%% | %.0f%% | %.0f%% | %.0f%% | %+.0f | %.0f%% |" % (
            n, " (breather)" if tune.is_breather(n) else "", lv.rows, lv.colours,
            len(lv.bubbles) + len(lv.fruits), kinds[lv.game_type],
            ", electric" if lv.electric else "", lv.shots, "%d s" % lv.timer if lv.timer else "",
            100 * tune.target(n), 100 * rate(levels[n], "casual"), 100 * v, 100 * trend(n),
            100 * (v - trend(n)), 100 * rate(levels[n], expert_v))
        if aims:
            row += " " + " | ".join("%.0f%%" % (100 * rate(aims[n], a)) for a in AIM_ERRORS) + " |"
        lines.append(row)
    lines += ["", "Promises checked on the validation seeds: %s." %
              ("all kept" if not broken else "%d broken" % len(broken)), ""]
    lines += ["- " + b for b in broken]
    if speed:
        lines += ["", "The run of both skills on both seed sets: `%s`." % speed.strip()]
    with open(os.path.join(args.docs, "difficulty.md"), "w", encoding="utf-8",
              newline="\n") as out:
        out.write("\n".join(lines).rstrip() + "\n")
    for b in broken:
        print("report: " + b)
    print("report: wrote %s" % os.path.join(args.docs, "difficulty.md"))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
