#!/usr/bin/env bash
# The balance report: N headless battles flown by the pilot bot, one per seed,
# run in parallel, summed up in one table (waves reached, time per wave, kills
# by weapon, the player's death and its cause, medians).
#   tools/balance.sh [--seeds N] [--mode M] [--scene S] [--seconds T] [--invulnerable]
#                    [--idle] [--set key=value ...] [--jobs J] [--keep DIR] [--binary PATH]
# Defaults: seeds 1-20, mode 0 (wave survival), 1MODES_SCENE, at most 3600 simulated s per
# battle, the bot as it is (--invulnerable: it takes no damage; --idle: no bot, nobody flies
# the jet), one battle per core, the dev build's game. --keep DIR keeps the event logs.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
seeds=20; mode=0; scene="1MODES_SCENE"; seconds=3600; jobs="$(nproc)"; keep=""
binary="${SKYDUEL_BIN:-}"; pilot=(--bot); sets=()
number() { [[ "$2" =~ ^[0-9]+$ ]] || { echo "balance: $1 needs a whole number, not \"$2\"" >&2; exit 2; }; }
while [ $# -gt 0 ]; do
  case "$1" in --invulnerable|--idle) ;; *) [ $# -ge 2 ] || { echo "balance: $1 needs a value" >&2; usage; } ;; esac
  case "$1" in
    --seeds) number "$1" "$2"; seeds="$2"; shift 2 ;;
    --mode) number "$1" "$2"; mode="$2"; shift 2 ;;
    --scene) scene="$2"; shift 2 ;;
    --seconds) number "$1" "$2"; seconds="$2"; shift 2 ;;
    --jobs) number "$1" "$2"; jobs="$2"; shift 2 ;;
    --set) sets+=(--set "$2"); shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --binary) binary="$2"; shift 2 ;;
    --invulnerable) pilot=(--bot --invulnerable); shift ;;
    --idle) pilot=(); shift ;;
    *) echo "balance: unknown option $1" >&2; usage ;;
  esac
done
[ "$seeds" -ge 1 ] && [ "$jobs" -ge 1 ] || { echo "balance: --seeds and --jobs must be at least 1" >&2; exit 2; }
if [ -z "$binary" ]; then
  tools/build.sh dev >/dev/null
  binary=build/dev/src/app/skyduel
fi
[ -x "$binary" ] || { echo "balance: no game binary at $binary" >&2; exit 2; }
command -v python3 >/dev/null || { echo "balance: python3 is missing (tools/bootstrap.sh installs it)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
what="bot"
[ ${#pilot[@]} -eq 0 ] && what="idle player"
[ ${#pilot[@]} -eq 2 ] && what="invulnerable bot"
echo "balance: $scene mode $mode, $what, seeds 1-$seeds, at most $seconds s each, $jobs at a time"

# One battle per seed, each with its own data folder so no two share a store.
export binary scene mode seconds work
export pilot_args="${pilot[*]:-}" set_args="${sets[*]:-}"
seq 1 "$seeds" | xargs -P "$jobs" -I{} sh -c '
  mkdir -p "$work/data{}"
  # shellcheck disable=SC2086
  "$binary" --headless --scene "$scene" --set mode="$mode" $set_args $pilot_args \
    --seed {} --seconds "$seconds" --data-dir "$work/data{}" --events "$work/seed{}.jsonl" \
    >"$work/seed{}.out" 2>"$work/seed{}.err" ||
    { touch "$work/seed{}.failed"; echo "balance: seed {} failed: $(tail -n 3 "$work/seed{}.err")" >&2; }
'
failed=$(ls "$work" | grep -c '\.failed$' || true)
if [ -n "$keep" ]; then mkdir -p "$keep" && cp "$work"/seed*.jsonl "$keep"/; fi

python3 - "$work" "$seeds" "$seconds" <<'PY'
import json, os, statistics, sys

work, seeds, cap = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
# What carried the killing blow, by the projectile's name.
WEAPONS = {"CannonShell": "cannon", "Rocket": "rockets", "Napalm": "napalm",
           "NapalmFire": "napalm", "Agm": "agm", "EnemyShell": "enemy cannon",
           "EnemyMissile": "enemy missile", "crash": "crash", None: "unknown"}
SIDE_TAGS = {"Player", "friend"}          # losses of the player's side
IGNORED_TAGS = {"PracticeTarget"}         # the practice balloons are no enemies

def median(values):
    return statistics.median(values) if values else None

def fmt(v, digits=0):
    return "-" if v is None else f"{v:.{digits}f}"

rows, totals, causes = [], {}, {}
wave_times = {}     # wave number -> durations of the seeds that cleared it
reached, ends, deaths, clear_all = [], [], [], []
for seed in range(1, seeds + 1):
    try:
        if os.path.exists(f"{work}/seed{seed}.failed"):
            raise ValueError("the run failed")
        events = [json.loads(line) for line in open(f"{work}/seed{seed}.jsonl") if line.strip()]
    except (OSError, ValueError) as e:
        rows.append((seed, str(e)))
        continue
    player = next((e["name"] for e in events if e["type"] == "spawn" and e.get("tag") == "Player"), None)
    over = next((e for e in events if e["type"] == "gameover"), None)
    end = next((e["t"] for e in events if e["type"] == "end"), cap)
    death = next((e for e in events if e["type"] == "kill" and e.get("tag") == "Player"), None)
    # The battle ends at game over; whatever flies on afterwards is not part of it.
    last = over["t"] if over else end
    waves = [(e["wave"], e["t"]) for e in events if e["type"] == "wave" and e["t"] <= last]
    kills = {}
    for e in events:
        if e["type"] != "kill" or e.get("tag") in SIDE_TAGS | IGNORED_TAGS or e["t"] > last:
            continue
        w = WEAPONS.get(e.get("weapon"), e.get("weapon"))
        kills[w] = kills.get(w, 0) + 1
        totals[w] = totals.get(w, 0) + 1
    per_wave = []
    for i, (number, start) in enumerate(waves):
        if i + 1 < len(waves):
            per_wave.append((number, waves[i + 1][1] - start, True))
        elif over and not death:
            per_wave.append((number, over["t"] - start, True))   # the last wave, cleared
        else:
            per_wave.append((number, (death["t"] if death else end) - start, False))
    for number, d, cleared in per_wave:
        if cleared:
            wave_times.setdefault(number, []).append(d)
    top = waves[-1][0] if waves else 0
    finish = over["t"] if over else end
    if death:
        crash = next((e for e in events if e["type"] == "crash" and e.get("object") == player
                      and abs(e["t"] - death["t"]) < 0.05), None)
        if crash:
            cause = f"crash into {crash['with']}"
        else:
            # A shooter shot down before its missile struck is gone from the log.
            cause = f"{death.get('by') or '(gone)'} {WEAPONS.get(death.get('weapon'), death.get('weapon'))}"
        outcome = f"died {death['t']:.0f} s"
        deaths.append(death["t"])
        key = "crash" if crash else WEAPONS.get(death.get("weapon"), death.get("weapon"))
        causes[key] = causes.get(key, 0) + 1
    elif over:
        cause, outcome = "-", (f"won {over['t']:.0f} s" if waves else f"over {over['t']:.0f} s")
        if waves and top == 20:
            clear_all.append(over["t"])
    else:
        cause, outcome = "-", f"alive at {end:.0f} s"
    if over and waves == [] and over.get("teamkill") is not None:
        outcome += f" ({over['teamkill']}:{over['enemykill']})"
    reached.append(top)
    ends.append(finish)
    rows.append((seed, dict(top=top, outcome=outcome, cause=cause, kills=kills, per_wave=per_wave)))

def kill_text(kills):
    return ", ".join(f"{k} {n}" for k, n in sorted(kills.items(), key=lambda kv: -kv[1])) or "-"

print(f"{'seed':>4}  {'wave':>4}  {'outcome':<16} {'death cause':<28} {'kills by weapon':<34} time per wave (s)")
for seed, r in rows:
    if isinstance(r, str):
        print(f"{seed:>4}  no result: {r[:80]}")
        continue
    times = " ".join(f"{d:.0f}" + ("" if cleared else "*") for _, d, cleared in r["per_wave"])
    print(f"{seed:>4}  {r['top']:>4}  {r['outcome']:<16} {r['cause']:<28} {kill_text(r['kills']):<34} {times}")
print()
print(f"median wave reached {fmt(median(reached), 1)} (lowest {min(reached, default=0)}, "
      f"highest {max(reached, default=0)}); median battle {fmt(median(ends))} s")
if wave_times:
    print("median time per cleared wave (s): " + " ".join(
        f"w{n} {median(ts):.0f}" for n, ts in sorted(wave_times.items())))
    print(f"wave 1 cleared by {len(wave_times.get(1, []))} of {len(reached)}, median {fmt(median(wave_times.get(1)))} s; "
          f"all 20 cleared by {len(clear_all)}, median {fmt(median(clear_all))} s")
print(f"player deaths {len(deaths)} of {len(reached)}, median at {fmt(median(deaths))} s; causes: {kill_text(causes)}")
print(f"kills by weapon, all seeds: {kill_text(totals)}")
print("(* the wave the battle ended in, unfinished)")
PY
[ "$failed" -eq 0 ] || { echo "balance: $failed of $seeds runs failed" >&2; exit 1; }
