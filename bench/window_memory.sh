#!/usr/bin/env bash
# The window's memory at rest: opens the game in a real window on a private X server (Xvfb),
# waits until the title menu stands still, then prints its resident memory (anonymous and file
# pages), its threads, and whether an OpenGL driver (libGL, Mesa's LLVM) is still mapped.
# Usage: bench/window_memory.sh [BUILD_DIR] [WxH]; DISPLAY_NUMBER picks the display (25).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
size=${2:-540x960}
display=":${DISPLAY_NUMBER:-25}"
command -v Xvfb >/dev/null || { echo "window_memory: Xvfb is not installed" >&2; exit 2; }

data=$(mktemp -d)
scratch=$data
. bench/window.sh
start_xvfb

DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/bin/kolbaro" --quiet --size "$size" \
  --data-dir "$data" >/dev/null 2>&1 &
game=$!
# The splash, the poster and two fades are over after about 15 s of frames.
sleep 17
kill -0 "$game" 2>/dev/null || { echo "window_memory: the game did not stay up" >&2; exit 1; }
status=/proc/$game/status
kb() { awk -v key="$1:" '$1 == key { print $2 }' "$status"; }
gl=$( (awk '{ print $6 }' "/proc/$game/maps" | grep -E 'libGL|libLLVM|dri/' || true) | sort -u | xargs -r -n1 basename | tr '\n' ' ')
printf 'window at rest (title menu, %s): %d MB resident (%d MB anonymous, %d MB of files), %d threads\n' \
  "$size" $(($(kb VmRSS) / 1024)) $(($(kb RssAnon) / 1024)) $(($(kb RssFile) / 1024)) "$(kb Threads)"
echo "OpenGL libraries mapped: ${gl:-none}"
