#!/usr/bin/env bash
# The score server under load, on this machine only (127.0.0.1), with our own load generator
# (kolbaro-loadgen: many simulated players, bounded in count and time). Not a test: it prints
# figures.
#   1. For SQLite and PostgreSQL, with 1, 2 and 4 server processes on one database: requests a
#      second and p50/p99 latency of score uploads and board pages, at full speed (closed loop)
#      and at 2000 requests a second.
#   2. A server killed with SIGKILL mid-load and started again, for each database, then
#      PostgreSQL restarted mid-load under a running server: every acknowledged score is checked
#      to be on the board afterwards.
# SECONDS_EACH (default 10), CONNECTIONS (64), PLAYERS (2000) and RATE (2000) change the load.
# PostgreSQL runs from a temporary folder (scripts/pg-temp); without PostgreSQL 15 its rows are
# skipped with one line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build build >/dev/null
bin=build/bin
each=${SECONDS_EACH:-10}
connections=${CONNECTIONS:-64}
players=${PLAYERS:-2000}
rate=${RATE:-2000}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -d "$work/pg/data" ]; then scripts/pg-temp stop "$work/pg" >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

pg_url=""
if pg_url=$(scripts/pg-temp start "$work/pg" 2>/dev/null); then :; else
  echo "server_load: PostgreSQL 15 is not installed here: its rows are skipped"
  pg_url=""
fi

# start_server DB PORTFILE [PORT]: one kolbaro-server; its pid is the last of pids.
start_server() {
  local db=$1 portfile=$2 port=${3:-0}
  rm -f "$portfile"
  "$bin/kolbaro-server" --database "$db" --port "$port" --port-file "$portfile" --threads 128 \
    --no-access-log --rate-address 0,1 --rate-player 0,1 --rate-new-profiles 0,1 >/dev/null 2>>"$work/server.log" &
  pids+=($!)
  for _ in $(seq 1 500); do [ -s "$portfile" ] && return 0; sleep 0.02; done
  echo "server_load: a server did not start (see its log)" >&2
  cat "$work/server.log" >&2
  exit 1
}
stop_servers() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  pids=()
}
fresh_db() {
  local backend=$1 n=$2
  if [ "$backend" = sqlite ]; then
    echo "$work/scores-$n.db"
  else
    local name="load$n"
    /usr/lib/postgresql/15/bin/psql -q "$pg_url" -c "DROP DATABASE IF EXISTS $name" \
      -c "CREATE DATABASE $name" >/dev/null 2>&1
    echo "${pg_url%/*}/$name"
  fi
}

printf '%-10s %-9s %-6s %9s %9s %9s %9s %9s %8s\n' backend processes mode rps \
  upload_p50 upload_p99 page_p50 page_p99 errors
run=0
for backend in sqlite postgresql; do
  if [ "$backend" = postgresql ] && [ -z "$pg_url" ]; then continue; fi
  for processes in 1 2 4; do
    run=$((run + 1))
    db=$(fresh_db "$backend" "$run")
    ports=""
    for i in $(seq 1 "$processes"); do
      start_server "$db" "$work/port-$run-$i"
      ports="$ports${ports:+,}$(cat "$work/port-$run-$i")"
    done
    for mode in full "$rate"; do
      r=0
      [ "$mode" = full ] || r=$mode
      out=$("$bin/kolbaro-loadgen" --ports "$ports" --players "$players" \
        --connections "$connections" --seconds "$each" --rate "$r")
      echo "$out" >>"$work/runs.jsonl"
      python3 - "$backend" "$processes" "$mode" "$out" <<'PY'
import json, sys
b, p, m, o = sys.argv[1], sys.argv[2], sys.argv[3], json.loads(sys.argv[4])
u, g = o["uploads"], o["pages"]
print("%-10s %-9s %-6s %9d %9.2f %9.2f %9.2f %9.2f %8d" % (b, p, m if m == "full" else m + "/s",
      o["rps"], u["p50_ms"], u["p99_ms"], g["p50_ms"], g["p99_ms"], u["errors"] + g["errors"]))
PY
    done
    stop_servers
  done
done

# Faults: a server killed mid-load and started again on its port; PostgreSQL restarted mid-load.
echo
echo "faults (every acknowledged upload checked on the board afterwards):"
fault() {
  local backend=$1 what=$2
  run=$((run + 1))
  local db
  db=$(fresh_db "$backend" "$run")
  start_server "$db" "$work/port-$run"
  local port
  port=$(cat "$work/port-$run")
  "$bin/kolbaro-loadgen" --ports "$port" --players 500 --connections 32 --seconds "$each" \
    --rate 1000 --upload-share 0.8 --ack-log "$work/ack-$run" >"$work/load-$run.json" &
  local load=$!
  sleep $((each / 3 + 1))
  if [ "$what" = sigkill ]; then
    kill -KILL "${pids[-1]}"
    wait "${pids[-1]}" 2>/dev/null || true
    unset 'pids[-1]'
    sleep 0.5
    start_server "$db" "$work/port-$run-again" "$port"
  else
    scripts/pg-temp restart "$work/pg" >/dev/null
  fi
  wait "$load"
  local verdict
  verdict=$("$bin/kolbaro-loadgen" --verify "$work/ack-$run") || true
  python3 - "$backend" "$what" "$(cat "$work/load-$run.json")" "$verdict" <<'PY'
import json, sys
b, w, load, v = sys.argv[1], sys.argv[2], json.loads(sys.argv[3]), json.loads(sys.argv[4])
print("  %-10s %-17s acknowledged %6d, refused or cut %5d, lost %d" % (b, w,
      v["acknowledged"], load["uploads"]["errors"], v["lost"]))
PY
  stop_servers
}
fault sqlite sigkill
if [ -n "$pg_url" ]; then
  fault postgresql sigkill
  fault postgresql postgres-restart
fi
