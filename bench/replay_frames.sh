#!/usr/bin/env bash
# The frames of a game in a real window: the bot plays a level (60 by default) in the simulator
# with its replay recorded, the game plays that replay back in a window on a private X server
# (Xvfb), and each frame's work (events, game, drawing; not the wait for the next frame) is
# read from --frame-times. Prints the slowest frames and how many took over 16.7 ms of the main
# thread's processor time; the first two frames, which build the level, are shown apart.
# Usage: bench/replay_frames.sh [BUILD_DIR] [LEVEL] [SEED]; DISPLAY_NUMBER picks the display (25).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
level=${2:-60}
seed=${3:-1}
display=":${DISPLAY_NUMBER:-25}"
command -v Xvfb >/dev/null || { echo "replay_frames: Xvfb is not installed" >&2; exit 2; }

work=$(mktemp -d)
scratch=$work
. bench/window.sh

"$build/bin/kolbaro-sim" play --level "$level" --seed "$seed" --autoplay --quiet \
  --record "$work/game.jsonl" --data-dir "$work/sim" >/dev/null 2>&1
frames=$(tail -n 1 "$work/game.jsonl" | sed -n 's/.*"frame":\([0-9]*\).*"end".*/\1/p')
[ -n "$frames" ] || { echo "replay_frames: the recorded game has no end" >&2; exit 1; }

start_xvfb

DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/bin/kolbaro" --quiet --replay "$work/game.jsonl" \
  --data-dir "$work/data" --frame-times "$work/times" >/dev/null 2>&1 &
game=$!
wanted=$((frames + 60))
for _ in $(seq 1200); do
  [ -f "$work/times" ] && [ "$(wc -l <"$work/times")" -ge "$wanted" ] && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
kill "$game" 2>/dev/null && wait "$game" 2>/dev/null || true
game=

# Judged by the main thread's processor time (column 3), which other work on the machine does
# not inflate; the wall time (column 2) is shown beside it.
echo "level $level, seed $seed: $frames frames of game; frame work in a ${display} window"
sort -k3,3nr "$work/times" | awk '
  $1 <= 2 { loading = loading sprintf(" frame %d: %.1f ms (%.1f ms wall);", $1, $3 / 1000, $2 / 1000); next }
  { n++; if ($3 > 16700) over++; if ($2 > 16700) overWall++
    if (n <= 8) top = top sprintf(" %d (%.1f ms)", $1, $3 / 1000) }
  END {
    printf "loading the level:%s\n", loading
    printf "slowest frames of play, processor time:%s\n", top
    printf "frames of play over 16.7 ms: %d of %d by processor time (%d by wall time)\n", over + 0, n, overWall + 0
  }'
sort -k3,3n "$work/times" | awk '$1 > 2 { v[n++] = $3 } END {
  printf "processor time per frame: median %.2f ms, 99th percentile %.2f ms\n", v[int(n / 2)] / 1000, v[int(n * 0.99)] / 1000 }'
