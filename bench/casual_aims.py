#!/usr/bin/env python3
"""How the bot's players aim: bank shots, long bank shots and missed pops.

Plays every level on the validation seeds ("kolbaro-sim difficulty --aims") and prints, per
player, the share of its shots whose flight bounced off a wall, bounced three times or more, or
were aimed to bounce, and of the shots aimed to pop a group the share that popped none: all of
them, the bank shots and the direct ones apart.

Usage: bench/casual_aims.py [--build build] [--levels 1-60] [--seeds 1001-1080]
                            [--skill casual] (a comma list as difficulty takes it, e.g.
                            expert,casual,1,2.5)
"""
import argparse
import json
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--levels", default="1-60")
    parser.add_argument("--seeds", default="1001-1080")
    parser.add_argument("--skill", default="casual")
    args = parser.parse_args()
    sim = (ROOT / args.build / "bin" / "kolbaro-sim").resolve()
    command = [str(sim), "difficulty", "--levels", args.levels, "--seeds", args.seeds,
               "--skill", args.skill, "--aims", "--quiet"]
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.stderr.write(run.stderr)
        sys.exit(f"casual_aims: {' '.join(command)} failed ({run.returncode})")
    print(f"levels {args.levels}, seeds {args.seeds}")
    print(f"{'player':>8} {'shots':>7} {'banked':>7} {'3+':>6} {'aimed':>6} "
          f"{'pops':>7} {'missed':>7} {'bank pops':>10} {'missed':>7} "
          f"{'direct pops':>12} {'missed':>7}")
    for text in run.stdout.splitlines():
        line = json.loads(text)
        if line.get("event") != "aims":
            continue
        print(f"{line['skill']:>8} {line['shots']:7d} {100 * line['banked']:6.1f}% "
              f"{100 * line['banked3']:5.1f}% {100 * line['meantBanks']:5.1f}% "
              f"{line['meantPops']:7d} {100 * line['missed']:6.1f}% "
              f"{line['bankPops']:10d} {100 * line['bankMissed']:6.1f}% "
              f"{line['directPops']:12d} {100 * line['directMissed']:6.1f}%")


if __name__ == "__main__":
    main()
