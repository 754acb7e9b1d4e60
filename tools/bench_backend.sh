#!/usr/bin/env bash
# Measures the backend service on this machine: requests per second and p50 /
# p99 latency of inventory reads and purchases with 32 concurrent keep-alive
# clients, on SQLite and on PostgreSQL, and `wrk` against /generate_204 as the
# HTTP ceiling of the same server. Everything runs on loopback and stops by
# itself.
#
#   tools/bench_backend.sh [BUILD_DIR]    (default build/dev)
#   SKYDUEL_BENCH_SECONDS=10 SKYDUEL_BENCH_CLIENTS=32 tools/bench_backend.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
seconds="${SKYDUEL_BENCH_SECONDS:-10}"
clients="${SKYDUEL_BENCH_CLIENTS:-32}"
export SKYDUEL_BENCH_SECONDS="$seconds" SKYDUEL_BENCH_CLIENTS="$clients"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYDUEL_BUILD_WINDOW=OFF >/dev/null
fi
cmake --build "$build" --target skyduel-backend bench_backend_load >/dev/null
server="$build/src/app/skyduel-backend"
load="$build/bench/bench_backend_load"

if ! command -v wrk >/dev/null 2>&1; then
  echo "bench: installing wrk"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq wrk >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/skyduel-bench.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  tools/pg_cluster.sh stop "$work/pg.state" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# A title for the load: one catalog of 2000 items at 1 coin, and coins enough
# for every purchase, so each purchase is a real debit-and-grant.
python3 - "$work/title.json" <<'PY'
import json, sys
items = [{"id": f"item{i}", "prices": {"CO": 1}} for i in range(2000)]
json.dump({"title_id": "skyduel",
           "currencies": [{"code": "CO", "starting_balance": 1000000}],
           "catalogs": [{"name": "bench", "items": items}]}, open(sys.argv[1], "w"))
PY

start_server() {
  "$server" --db "$1" --port 0 --title "$work/title.json" --log-level warning \
    --social-secret-file "$work/secret" >"$work/server.out" 2>"$work/server.err" &
  server_pid=$!
  for _ in $(seq 1 100); do
    grep -q '^listening on ' "$work/server.out" 2>/dev/null && break
    sleep 0.1
  done
  url=$(sed -n 's/^listening on //p' "$work/server.out")
  [ -n "$url" ] || { cat "$work/server.err" >&2; exit 1; }
}
stop_server() {
  kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""
}

head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$work/secret"
chmod 600 "$work/secret"
echo "machine: $(nproc) cores; $clients clients, ${seconds}s per run"

echo
echo "== SQLite (WAL, synchronous=FULL), file in $work"
start_server "sqlite:$work/bench.sqlite3"
SKYDUEL_BENCH_URL="$url" "$load" --benchmark_counters_tabular=true
echo
echo "== wrk against /generate_204 (the HTTP ceiling), same server"
wrk -t4 -c"$clients" -d"${seconds}s" --latency "$url/generate_204" | sed -n '1,/Latency Distribution/p;/50%/p;/99%/p;/Requests\/sec/p'
stop_server

echo
echo "== PostgreSQL (fsync on, unix socket)"
tools/pg_cluster.sh start "$work/pg.state" --durable >/dev/null
start_server "$(head -n 1 "$work/pg.state")"
SKYDUEL_BENCH_URL="$url" "$load" --benchmark_counters_tabular=true
stop_server
