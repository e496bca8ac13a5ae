#!/usr/bin/env bash
# Copies of the app's store on one home writing the same settings file under churn, one stopped
# (SIGSTOP) for STOP (20) seconds: for 2, 3 and 4 copies (COPIES) on a file of PAD_MB (5) megabytes
# it runs bench_store_copies over ROUNDS (300) rounds of 100 ms, beside BUSY (32) busy loops that
# keep the machine loaded, and prints the keys and list items lost (goal 0) and the removals that
# came back (goal 0). Then real copies of the app (APPS, 3, each under an instance name of its
# own, without a display or a bus) on one home whose settings file starts at PAD_MB, beside the same
# busy loops: the bench starts LISTENERS (20) listeners of its own from a project folder, checks
# each is listening, keeps them up UP (12) seconds (copy 0 stopped for STOP_APP, 5, of them), stops
# them, quits the copies and prints, per listener, how long it was up and the history events of its
# port the settings file holds (goal: every listener up 10 s or more has its start and its stop).
# Usage: bench/store_copies.sh [output folder, default build/out]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
in_private_session none "$@"
out=$(realpath "${1:-build/out}")
work=$(mktemp -d)
busy=()
apps=()
cleanup() {
  ((${#apps[@]})) && kill "${apps[@]}" 2>/dev/null
  stop_listeners
  ((${#busy[@]})) && kill "${busy[@]}" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for ((i = 0; i < ${BUSY:-32}; i++)); do
  (while :; do :; done) &
  busy+=($!)
done
for n in ${COPIES:-2 3 4}; do
  rm -rf "$work/config"
  mkdir -p "$work/config"
  XDG_RUNTIME_DIR="$work" "$out/bench_store_copies" "$work/config/defaults.json" "$n" "${ROUNDS:-300}" \
    "${STOP:-20}" "${PAD_MB:-5}" 2>>"$work/log"
  load_average
done

# Real copies of the app.
home="$work/home"
mkdir -p -m 700 "$home/.config/quaymark" "$work/run" "$work/project"
printf '{"padding": "%s"}' "$(head -c $((${PAD_MB:-5} << 20)) /dev/zero | tr '\0' x)" \
  >"$home/.config/quaymark/defaults.json"
for ((i = 0; i < ${APPS:-3}; i++)); do
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$work/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" QUAYMARK_INSTANCE_NAME="org.quaymark.BenchCopy$i" \
    "$out/quaymark" 2>>"$work/apps.log" &
  apps+=($!)
done
for ((i = 0; i < ${APPS:-3}; i++)); do
  until [ -S "$work/run/org.quaymark.BenchCopy$i.socket" ]; do sleep 0.1; done
done
sleep 5 # each copy has read the file and scanned once

# Whether something listens on the loopback port (the kernel's table: state 0A).
listening() { awk -v p="$(printf ':%04X' "$1")" '$2 ~ p"$" && $4 == "0A" { f = 1 } END { exit !f }' /proc/net/tcp; }

ports=()
for ((i = 0; i < ${LISTENERS:-20}; i++)); do
  (cd "$work/project" && exec "$out/test_listener" --repeat=1 127.0.0.1:0) >"$work/port.$i" &
  LISTENER_PIDS+=($!)
done
for ((i = 0; i < ${LISTENERS:-20}; i++)); do
  until [ -s "$work/port.$i" ]; do sleep 0.02; done
  ports+=("$(tr -d ' \n' <"$work/port.$i")")
done
up_from=$EPOCHREALTIME
not_listening=0
for port in "${ports[@]}"; do listening "$port" || not_listening=$((not_listening + 1)); done
kill -STOP "${apps[0]}"
sleep "${STOP_APP:-5}"
kill -CONT "${apps[0]}"
sleep $((${UP:-12} - ${STOP_APP:-5}))
for port in "${ports[@]}"; do listening "$port" || not_listening=$((not_listening + 1)); done
stop_listeners
up=$(((${EPOCHREALTIME/./} - ${up_from/./}) / 1000000))
sleep 8 # the copies' next scans see them gone
kill "${apps[@]}"
wait "${apps[@]}" 2>/dev/null || true
apps=()
echo "app copies ${APPS:-3}, ${PAD_MB:-5} MB file, copy 0 stopped ${STOP_APP:-5} s: ${#ports[@]} listeners, \
checks that found one not listening: $not_listening"
python3 - "$home/.config/quaymark/defaults.json" "$up" "${ports[@]}" <<'PY'
import base64, json, sys
values = json.load(open(sys.argv[1]))
events = json.loads(base64.b64decode(values.get("events", {}).get("$data", "")) or b"[]")
up, ports = int(sys.argv[2]), [int(p) for p in sys.argv[3:]]
kept = 0
for port in ports:
    mine = [e for e in events if port == e.get("port") or port in (e.get("otherPorts") or [])]
    started = sum(1 for e in mine if e.get("started"))
    stopped = len(mine) - started
    kept += started >= 1 and stopped >= 1
    print(f"listener {port}: up {up} s, events: {started} started, {stopped} stopped")
print(f"listeners up {up} s with their start and stop in the history: {kept} of {len(ports)}")
PY
load_average
