#!/usr/bin/env bash
# The window at rest: opens the game in a real window on a private X server (Xvfb), waits until
# the title menu stands still, then prints the share of one core the game used over a quiet span.
# Usage: bench/window_at_rest.sh [BUILD_DIR] [SECONDS]; DISPLAY_NUMBER picks the server's display.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-10}
display=":${DISPLAY_NUMBER:-71}"
command -v Xvfb >/dev/null || { echo "window_at_rest: Xvfb is not installed" >&2; exit 2; }

data=$(mktemp -d)
scratch=$data
. bench/window.sh
start_xvfb

DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/bin/kolbaro" --quiet --silent --data-dir "$data" \
  >/dev/null 2>&1 &
game=$!
# The splash, the poster and two fades are over after about 15 s of frames.
sleep 17
kill -0 "$game" 2>/dev/null || { echo "window_at_rest: the game did not stay up" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
before=$(cpu "$game")
start=$(date +%s.%N)
sleep "$seconds"
after=$(cpu "$game")
end=$(date +%s.%N)
awk -v used="$((after - before))" -v hz="$ticks" -v a="$start" -v b="$end" \
  'BEGIN { printf "window at rest (title menu): %.1f%% of one core over %.1f s\n", 100 * used / hz / (b - a), b - a }'
