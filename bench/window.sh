# Sourced by the benchmarks that run the game in a real window: a private X server (Xvfb) on
# $display unless one already runs there, and a clean-up on exit that stops the game ($game),
# the X server if it was started here, and removes the folder named by $scratch.
xvfb=
game=
stop_window() {
  [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap stop_window EXIT

start_xvfb() {
  [ -e "/tmp/.X11-unix/X${display#:}" ] && return
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
}
