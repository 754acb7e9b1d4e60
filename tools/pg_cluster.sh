#!/usr/bin/env bash
# Starts or stops a throwaway local PostgreSQL cluster for tests and benchmarks.
#
#   tools/pg_cluster.sh start STATE_FILE [--durable]
#   tools/pg_cluster.sh stop STATE_FILE
#
# start makes a cluster in a fresh temporary folder, listening only on a unix
# socket inside that folder (no TCP port, so nothing else can reach it), with a
# database "skyduel" owned by role "skyduel", and writes to STATE_FILE:
#   line 1: the connection URI (postgresql://skyduel@/skyduel?host=DIR&port=5432)
#   line 2: the folder
# Without --durable the cluster runs with fsync off (it is thrown away anyway).
# stop shuts it down and deletes the folder.
#
# PostgreSQL refuses to run as root; as root the cluster runs as the "postgres"
# user. SKYDUEL_SKIP_PG=1 writes "skip" instead (the PostgreSQL tests then
# skip) - for machines without PostgreSQL; ignored when CI is set, so CI
# always runs them.
set -euo pipefail

cmd="${1:-}"
state="${2:-}"
if [ -z "$cmd" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop STATE_FILE [--durable]" >&2
  exit 2
fi

pg_bin() {
  if [ -n "${PG_BIN:-}" ]; then echo "$PG_BIN"; return; fi
  local found
  found=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
  if [ -z "$found" ]; then
    found=$(dirname "$(command -v pg_ctl 2>/dev/null || echo /nonexistent/pg_ctl)")
  fi
  echo "$found"
}

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  if ! id postgres >/dev/null 2>&1; then
    echo "pg_cluster: running as root needs the 'postgres' user (tools/bootstrap.sh installs PostgreSQL)" >&2
    exit 1
  fi
  as_owner=(runuser -u postgres --)
fi

case "$cmd" in
  start)
    if [ "${SKYDUEL_SKIP_PG:-}" = "1" ]; then
      if [ -n "${CI:-}" ]; then
        echo "pg_cluster: SKYDUEL_SKIP_PG is ignored under CI" >&2
      else
        echo "skip" > "$state"
        echo "pg_cluster: skipped (SKYDUEL_SKIP_PG=1)"
        exit 0
      fi
    fi
    bin=$(pg_bin)
    if [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
      echo "pg_cluster: PostgreSQL server binaries not found (looked in '$bin'); run tools/bootstrap.sh" >&2
      exit 1
    fi
    fsync=off
    [ "${3:-}" = "--durable" ] && fsync=on
    dir=$(mktemp -d "${TMPDIR:-/tmp}/skyduel-pg.XXXXXX")
    chmod 0700 "$dir"
    if [ ${#as_owner[@]} -gt 0 ]; then chown postgres "$dir"; fi
    port=5432
    if ! "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U skyduel -A trust -E UTF8 --locale=C \
        --no-sync >"$dir/initdb.log" 2>&1; then
      echo "pg_cluster: initdb failed:" >&2
      cat "$dir/initdb.log" >&2
      rm -rf "$dir"
      exit 1
    fi
    if ! "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-k $dir -c listen_addresses='' -p $port -c fsync=$fsync -c max_connections=300 -c shared_buffers=128MB" \
        start >/dev/null; then
      echo "pg_cluster: the server did not start:" >&2
      cat "$dir/server.log" >&2 || true
      rm -rf "$dir"
      exit 1
    fi
    "${as_owner[@]}" "$bin/createdb" -h "$dir" -p "$port" -U skyduel skyduel
    printf 'postgresql://skyduel@/skyduel?host=%s&port=%s\n%s\n' "$dir" "$port" "$dir" > "$state"
    echo "pg_cluster: started in $dir"
    ;;
  stop)
    [ -f "$state" ] || exit 0
    dir=$(sed -n 2p "$state")
    rm -f "$state"
    if [ -n "$dir" ] && [ -d "$dir/data" ]; then
      "${as_owner[@]}" "$(pg_bin)/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
      rm -rf "$dir"
      echo "pg_cluster: stopped"
    fi
    ;;
  *)
    echo "usage: $0 start|stop STATE_FILE [--durable]" >&2
    exit 2
    ;;
esac
