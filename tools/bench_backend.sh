#!/usr/bin/env bash
# Measures the backend service on this machine, on SQLite and on PostgreSQL:
# - inventory reads and purchases (a conditional debit and a grant, one
#   transaction each) with 32 concurrent keep-alive clients, requests per
#   second and p50 / p99; sign-ins happen before the timed window;
# - `wrk` on /generate_204 during the purchase run, to show the probe's
#   latency while the service writes;
# - on PostgreSQL, `pgbench` (TPC-B-like, 32 clients) against the same durable
#   cluster, and the service's purchase rate as a share of pgbench's
#   transaction rate.
# Everything runs on loopback and stops by itself.
#
#   tools/bench_backend.sh [BUILD_DIR]    (default build/dev)
#   SKYDUEL_BENCH_SECONDS=10 SKYDUEL_BENCH_CLIENTS=32 tools/bench_backend.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="${1:-build/dev}"
seconds="${SKYDUEL_BENCH_SECONDS:-10}"
clients="${SKYDUEL_BENCH_CLIENTS:-32}"
catalog=5000
export SKYDUEL_BENCH_SECONDS="$seconds" SKYDUEL_BENCH_CLIENTS="$clients"
export SKYDUEL_BENCH_CATALOG_SIZE="$catalog"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYDUEL_BUILD_WINDOW=OFF >/dev/null
fi
cmake --build "$build" --target skyduel-backend bench_backend_load >/dev/null
server="$root/$build/src/app/skyduel-backend"
load="$root/$build/bench/bench_backend_load"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if ! command -v wrk >/dev/null 2>&1; then
  echo "bench: installing wrk"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq wrk >/dev/null
fi
# pgbench ships with the PostgreSQL server that tools/bootstrap.sh installs.
pgbench=$(command -v pgbench || ls /usr/lib/postgresql/*/bin/pgbench 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$pgbench" ]; then
  echo "bench: pgbench not found; run tools/bootstrap.sh (it installs PostgreSQL)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/skyduel-bench.XXXXXX")
chmod 755 "$work"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  tools/pg_cluster.sh stop "$work/pg.state" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# A title for the load: one catalog of many items at 1 coin, and coins enough
# for every purchase, so each purchase is a real debit-and-grant.
python3 - "$work/title.json" "$catalog" <<'PY'
import json, sys
items = [{"id": f"item{i}", "prices": {"CO": 1}} for i in range(int(sys.argv[2]))]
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

# Runs one benchmark of bench_backend_load; prints "rps p50 p99 failed".
run_load() {
  SKYDUEL_BENCH_URL="$url" "$load" --benchmark_filter="$1" --benchmark_format=json \
    >"$work/load.json" 2>/dev/null
  python3 - "$work/load.json" <<'PY'
import json, sys
b = json.load(open(sys.argv[1]))["benchmarks"][0]
print(f'{b["rps"]:.0f} {b["p50_ms"]:.2f} {b["p99_ms"]:.2f} {b["failed"]:.0f}')
PY
}

# Purchases with wrk on the probe in the same window; prints the purchase
# figures and leaves wrk's in $work/wrk.txt.
run_purchases_with_probe() {
  wrk -t2 -c4 -d"${seconds}s" --latency "$url/generate_204" >"$work/wrk.txt" 2>&1 &
  local wrk_pid=$!
  local figures
  figures=$(run_load BM_Purchase)
  wait "$wrk_pid" || true
  echo "$figures"
}
probe_figures() {
  awk '/Requests\/sec/ {r=$2} $1=="50%" {p50=$2} $1=="99%" {p99=$2} END {print r, p50, p99}' "$work/wrk.txt"
}

head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$work/secret"
chmod 600 "$work/secret"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $clients clients, ${seconds}s per run"

results=()
report() {  # store what rps p50 p99 [failed]
  results+=("$(printf '%-10s %-28s %9s %9s %9s %s' "$@")")
}

echo "== SQLite (WAL, synchronous=FULL), file in $work"
start_server "sqlite:$work/bench.sqlite3"
read -r rps p50 p99 failed < <(run_load BM_InventoryRead)
report SQLite "service inventory reads" "$rps" "$p50" "$p99" "failed $failed"
read -r rps p50 p99 failed < <(run_purchases_with_probe)
report SQLite "service purchases" "$rps" "$p50" "$p99" "failed $failed"
read -r wrps wp50 wp99 < <(probe_figures)
report SQLite "wrk /generate_204 (beside)" "$wrps" "$wp50" "$wp99"
stop_server

echo "== PostgreSQL (fsync on, unix socket)"
tools/pg_cluster.sh start "$work/pg.state" --durable >/dev/null
pg_uri=$(head -n 1 "$work/pg.state")
pg_dir=$(sed -n 2p "$work/pg.state")
start_server "$pg_uri"
read -r rps p50 p99 failed < <(run_load BM_InventoryRead)
report PostgreSQL "service inventory reads" "$rps" "$p50" "$p99" "failed $failed"
read -r pg_rps p50 p99 failed < <(run_purchases_with_probe)
report PostgreSQL "service purchases" "$pg_rps" "$p50" "$p99" "failed $failed"
read -r wrps wp50 wp99 < <(probe_figures)
report PostgreSQL "wrk /generate_204 (beside)" "$wrps" "$wp50" "$wp99"
stop_server

# pgbench on the same cluster: TPC-B-like, scale = clients (no branch-row
# contention beyond what TPC-B means), per-transaction latencies logged.
(cd "$work" && "$pgbench" -h "$pg_dir" -p 5432 -U skyduel -i -q -s "$clients" skyduel >/dev/null 2>&1)
(cd "$work" && "$pgbench" -h "$pg_dir" -p 5432 -U skyduel -c "$clients" -j 8 -T "$seconds" \
   -l --log-prefix=pgb skyduel >"$work/pgbench.txt" 2>&1)
read -r tps tp50 tp99 < <(python3 - "$work" <<'PY'
import glob, sys
lat = []
for f in glob.glob(sys.argv[1] + "/pgb.*"):
    for line in open(f):
        parts = line.split()
        if len(parts) > 2: lat.append(int(parts[2]) / 1000.0)
lat.sort()
tps = float([l for l in open(sys.argv[1] + "/pgbench.txt") if l.startswith("tps")][0].split()[2])
pct = lambda p: lat[min(len(lat) - 1, int(p * len(lat)))] if lat else 0
print(f"{tps:.0f} {pct(0.5):.2f} {pct(0.99):.2f}")
PY
)
report PostgreSQL "pgbench TPC-B" "$tps" "$tp50" "$tp99"

echo
printf '%-10s %-28s %9s %9s %9s\n' store what "per s" "p50 ms" "p99 ms"
printf '%s\n' "${results[@]}"
python3 -c "import sys; print(f'service purchases / pgbench transactions on PostgreSQL: {float(sys.argv[1]) / float(sys.argv[2]):.0%}')" "$pg_rps" "$tps"
