#!/usr/bin/env python3
"""Measures the shipped curve on the tuning and the validation seeds and writes the report.

    tools/levelgen/report.py [--sim build/bin/kolbaro-sim] [--docs docs] [--no-aim-errors]

Runs `kolbaro-sim difficulty --seeds 1-40 --validation 1001-1080 --plot DOCS/difficulty.png` on
the committed level files (both skills on both seed sets, the curves of both in one plot) and,
unless --no-aim-errors, `--seeds 1001-1080 --skill expert,1,1.5,2.5 --plot
DOCS/difficulty-aim-errors.png` (how much the curve rests on the casual player's aim error),
`--seeds 1001-1080 --skill casual --players 8` (the validation boards with less of the players'
luck) and `--seeds 3001-3080` (a second held-out set that nothing else plays). It writes
DOCS/difficulty.md, a table of every level with the casual player's first-try win rate on the
seed sets against the curve, and checks the validation seeds, and again the held-out seeds,
against what the levels promise:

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
HELD_OUT = "3001-3080"  # played by this report alone
VALIDATION_PLAYERS = 8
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


def promises(levels, casual, expert):
    """The trend through the casual rates of the levels that are not breathers, and the promises
    the levels break on these games (one line each)."""
    numbers = sorted(levels)
    trend = quadratic([(n, rate(levels[n], casual)) for n in numbers if not tune.is_breather(n)])
    broken = []
    for n in numbers:
        v = rate(levels[n], casual)
        games = levels[n]["skills"].get(expert)
        if games and games["wins"] < games["games"]:
            broken.append("level %d: the expert wins %d of %d games" %
                          (n, games["wins"], games["games"]))
        if n <= 5 and v < 0.90:
            broken.append("level %d: %.0f%%, not 90%% or more" % (n, 100 * v))
        if n >= 55 and not 0.30 <= v <= 0.50:
            broken.append("level %d: %.0f%%, not 30%% to 50%%" % (n, 100 * v))
        off = v - trend(n)
        if tune.is_breather(n) and off < 0.10 and v < 0.95:
            broken.append("level %d: a breather only %+.0f points off the trend" % (n, 100 * off))
        if not tune.is_breather(n) and abs(off) > 0.12:
            broken.append("level %d: %+.0f points off the trend" % (n, 100 * off))
    return trend, broken


def summary(table, numbers, levels, casual_v, trend, held, held_trend):
    """The key figures: bubbles by ten levels, and the promised rates on both held-out sets."""
    lines = ["| levels | bubbles, mean | least | most | 100 or more |", "|---|---|---|---|---|"]
    for first in range(1, 61, 10):
        sizes = [len(table[n].bubbles) + len(table[n].fruits) for n in numbers
                 if first <= n < first + 10]
        if sizes:
            lines.append("| %d-%d | %.0f | %d | %d | %d |" % (
                first, first + 9, sum(sizes) / float(len(sizes)), min(sizes), max(sizes),
                sum(1 for b in sizes if b >= 100)))
    lines += ["", "| seeds | levels 1-5 | levels 55-60 | breathers above the trend "
              "| worst other level off the trend |", "|---|---|---|---|---|"]
    for seeds, games, key, line in ((VALIDATION, levels, casual_v, trend),
                                    (HELD_OUT, held, "casual", held_trend)):
        def at(n):
            return rate(games[n], key)
        others = [n for n in numbers if not tune.is_breather(n)]
        worst = max(others, key=lambda n: abs(at(n) - line(n)))
        lines.append("| %s | %.0f%% to %.0f%% | %.0f%% to %.0f%% | %s | %+.0f (level %d) |" % (
            seeds, 100 * min(at(n) for n in numbers if n <= 5),
            100 * max(at(n) for n in numbers if n <= 5),
            100 * min(at(n) for n in numbers if n >= 55),
            100 * max(at(n) for n in numbers if n >= 55),
            ", ".join("%+.0f" % (100 * (at(n) - line(n))) for n in numbers
                      if tune.is_breather(n)),
            100 * (at(worst) - line(worst)), worst))
    return lines + [""]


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
    many, _ = run(args.sim, ["--seeds", VALIDATION, "--skill", "casual", "--players",
                             str(VALIDATION_PLAYERS)])
    held, _ = run(args.sim, ["--seeds", HELD_OUT])
    table = {lv.number: lv for lv in levelgen.build_levels()}
    casual_v = "casual@" + VALIDATION
    expert_v = "expert@" + VALIDATION
    numbers = sorted(levels)
    trend, broken = promises({n: levels[n] for n in numbers}, casual_v, expert_v)
    held_trend, held_broken = promises(held, "casual", "expert")
    _, many_broken = promises(many, "casual", None)

    lines = [
        "# Difficulty of the 60 levels",
        "",
        "Written by `tools/levelgen/report.py` from `kolbaro-sim difficulty` on the committed "
        "levels. Win rates are first tries of the default casual player (aim error 1.5 degrees "
        "on a direct shot, see `hosts/sim/PlayerModel.h`), one player a board unless the column "
        "says otherwise; *target* is the tuner's curve, *trend* a least-squares quadratic through "
        "the rates of the levels that are not breathers, on the same seeds. How far a level may "
        "land off the trend by luck alone: one player on each of 80 boards measures a rate to 3 "
        "to 6 points (one standard deviation), and the tuner's rate from its 40 boards is off by "
        "about 4 (see `tools/levelgen/tune.py`), so a level lands more than 12 points off about "
        "one time in twenty to thirty: about two of the 55 levels that are not breathers on any "
        "one set of seeds. The column with %d players on each validation board takes most of the "
        "players' luck out of the measure." % VALIDATION_PLAYERS,
        "",
        "Which seeds were used for what:",
        "",
        "- **%s, tuning.** `tools/levelgen/tune.py` sets the shots and clocks from %d casual "
        "players on each of these boards, and the boards were shaped (rows, colours, shape) on "
        "them too." % (TUNING, tune.PLAYERS),
        "- **%s, the expert's.** The tuner reads the expert's most shots there (a level never "
        "gives fewer) and how hard the tuning boards are against these (its correction of the "
        "casual rate); shaping read the expert there as well." % tune.EXPERT_SEEDS,
        "- **%s, validation.** Played by this report only, once the levels were made. Not wholly "
        "unseen: the rates measured there on an earlier set of boards led to the present late "
        "boards and to the tuner's correction (nothing was tuned on them)." % VALIDATION,
        "- **%s, held out.** Played by this report alone and by nothing before it: the fresh "
        "check." % HELD_OUT,
        "- **7001-7080 and 8001-8080, shaping checks.** The casual player's rate there at the "
        "tuner's shots caught levels whose 40 tuning boards happened to be much easier or harder "
        "than their boards at large (levels 21, 43, 44, 45, 48, 50, 54, 56 and 59 were off by 6 "
        "to 15 points); those levels were reshaped (a row more or less, another band) until the "
        "tuner's shots held there too. The shots still come from the tuning seeds alone.",
        "- Seeds 5001-5400 and 6001-6200 measured the tuner's method (how far its rate from 40 "
        "boards lies from the rate on 400); seeds 1-20 set the star targets "
        "(`tools/levelgen/stars.py`).",
        "",
        "![the curve on the tuning and the validation seeds](difficulty.png)",
        "",
    ]
    if aims:
        lines += ["How much the curve rests on the aim error (validation seeds):", "",
                  "![aim errors 1, 1.5 and 2.5 degrees](difficulty-aim-errors.png)", ""]
    lines += summary(table, numbers, levels, casual_v, trend, held, held_trend)
    head = ("| level | rows | colours | bubbles | type | shots | clock | target | casual, tuning "
            "| casual, validation | trend | off | casual, validation, %d a board "
            "| expert, validation | casual, held out | off, held out | expert, held out |" %
            VALIDATION_PLAYERS)
    if aims:
        head += " " + " | ".join("aim %s°" % a for a in AIM_ERRORS) + " |"
    lines += [head, "|" + "---|" * (head.count("|") - 1)]
    kinds = {1: "clear", 2: "fruit", 3: "clock"}
    for n in numbers:
        lv = table[n]
        v = rate(levels[n], casual_v)
        h = rate(held[n], "casual")
        row = ("| %d%s | %d | %d | %d | %s%s | %d | %s | %.0f%% | %.0f%% | %.0f%% | %.0f%% | %+.0f "
               "| %.0f%% | %.0f%% | %.0f%% | %+.0f | %.0f%% |" % (
                   n, " (breather)" if tune.is_breather(n) else "", lv.rows, lv.colours,
                   len(lv.bubbles) + len(lv.fruits), kinds[lv.game_type],
                   ", electric" if lv.electric else "", lv.shots,
                   "%d s" % lv.timer if lv.timer else "", 100 * tune.target(n),
                   100 * rate(levels[n], "casual"), 100 * v, 100 * trend(n),
                   100 * (v - trend(n)), 100 * rate(many[n], "casual"),
                   100 * rate(levels[n], expert_v), 100 * h, 100 * (h - held_trend(n)),
                   100 * rate(held[n], "expert")))
        if aims:
            row += " " + " | ".join("%.0f%%" % (100 * rate(aims[n], a)) for a in AIM_ERRORS) + " |"
        lines.append(row)
    for name, failed in (("validation seeds %s" % VALIDATION, broken),
                         ("held-out seeds %s" % HELD_OUT, held_broken),
                         ("validation boards with %d players each (the boards' luck without "
                          "most of the players')" % VALIDATION_PLAYERS, many_broken)):
        lines += ["", "Promises checked on the %s: %s." % (
            name, "all kept" if not failed else "%d broken" % len(failed)), ""]
        lines += ["- " + b for b in failed]
    if speed:
        lines += ["", "The run of both skills on both seed sets: `%s`." % speed.strip()]
    with open(os.path.join(args.docs, "difficulty.md"), "w", encoding="utf-8",
              newline="\n") as out:
        out.write("\n".join(lines).rstrip() + "\n")
    for b in broken:
        print("report: validation: " + b)
    for b in held_broken:
        print("report: held out: " + b)
    for b in many_broken:
        print("report: validation, %d players a board: %s" % (VALIDATION_PLAYERS, b))
    print("report: wrote %s" % os.path.join(args.docs, "difficulty.md"))
    return 1 if broken or held_broken else 0


if __name__ == "__main__":
    sys.exit(main())
