#!/usr/bin/env bash
# What a large settings file costs the UI thread: the app starts (hidden, welcome sheet seen) with a
# settings file of SETTINGS_MB (7) MB, the UI-thread stall probe on (QUAYMARK_STALL_PROBE). It
# prints the longest stall of the first START (8) seconds (the start-up read), then for DURATION
# (36) seconds a listener starts and stops every CHURN (6) seconds, so the scans record activity and
# the store writes its history to the settings file after each, and it prints the longest stall and
# the median of the per-second longest stalls of that time, with the writes the file took. Last it
# stops one more listener, asks the app to quit (SIGTERM) at once, and prints how long quitting took
# and whether that last stop reached the file. Runs on a display and session bus of its own.
# Usage: bench/settings_stall.sh [output folder, default build/out]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
in_private_session display "$@"
out=$(realpath "${1:-build/out}")
megabytes=${SETTINGS_MB:-7}
start_seconds=${START:-8}
seconds=${DURATION:-36}
churn=${CHURN:-6}

work=$(mktemp -d)
mkdir -p "$work/project"
start_tray_watcher
app=
listener=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$listener" ] && kill "$listener" 2>/dev/null
  kill "$WATCHER_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p -m 700 "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state" \
  XDG_RUNTIME_DIR="$work/home" QUAYMARK_INSTANCE_NAME=org.quaymark.BenchSettings
settings="$HOME/.config/quaymark/defaults.json"
mkdir -p "$(dirname "$settings")"
# A history kept by another tool under a key of its own: many small records, as a long-used file
# holds; the app keeps it as found.
/usr/bin/python3 - "$settings" "$megabytes" <<'EOF'
import json, sys
path, megabytes = sys.argv[1], float(sys.argv[2])
def record(i):
    return {"id": "%08d-4a2b-4c3d-8e9f-%012d" % (i, i), "name": "node server %d" % i, "port": 3000 + i % 1000,
            "started": i % 2 == 0, "date": 700000000.5 + i}
def text(count):
    values = {"hasSeenWelcome": True, "showWindowAtLaunch": False, "archive": [record(i) for i in range(count)]}
    return json.dumps(values, indent=2)
count = 1000
while len(text(count)) < megabytes * 1e6:
    count *= 2
count = int(count * megabytes * 1e6 / len(text(count)))
open(path, "w").write(text(count))
EOF
echo "settings file: $(($(stat -c %s "$settings") / 1000)) kB"

# The longest stall and the median of the per-second longest stalls in the probe's lines a to b.
stalls() {
  sed -n "$1,$2p" "$work/stall" | awk '{ print $2 }' | sort -n |
    awk '{ v[NR] = $1 } END { if (NR == 0) { print "– –"; exit } printf "%.1f %.1f\n", v[NR], (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
stamp() { stat -c %Y.%i "$settings" 2>/dev/null || echo none; }

QUAYMARK_STALL_PROBE="$work/stall" "$out/quaymark" >"$work/log" 2>&1 &
app=$!
sleep "$start_seconds"
read -r start_longest _ < <(stalls 1 "$(wc -l <"$work/stall")")
printf 'start-up: longest stall %s ms (first %d s)\n' "$start_longest" "$start_seconds"

mark=$(wc -l <"$work/stall")
writes=0
last=$(stamp)
end=$((SECONDS + seconds))
while ((SECONDS < end)); do
  if [ -z "$listener" ]; then
    (cd "$work/project" && exec "$out/test_listener" 127.0.0.1:0) >/dev/null &
    listener=$!
  else
    kill "$listener"
    wait "$listener" 2>/dev/null || true
    listener=
  fi
  for ((t = 0; t < churn * 10; t++)); do
    sleep 0.1
    now=$(stamp)
    [ "$now" != "$last" ] && writes=$((writes + 1)) && last=$now
  done
done
read -r churn_longest churn_median < <(stalls "$((mark + 1))" "$(wc -l <"$work/stall")")
printf 'writes:   longest stall %s ms, median per second %s ms, over %d s with %d writes of the file\n' \
  "$churn_longest" "$churn_median" "$seconds" "$writes"

# One more stop, and a quit as soon as a scan can have seen it.
if [ -z "$listener" ]; then
  (cd "$work/project" && exec "$out/test_listener" 127.0.0.1:0) >/dev/null &
  listener=$!
  sleep $((churn + 1))
fi
last_pid=$listener
kill "$listener"
wait "$listener" 2>/dev/null || true
listener=
sleep "$churn"
quit_start=$EPOCHREALTIME
kill "$app"
wait "$app" 2>/dev/null || true
app=
quit_end=$EPOCHREALTIME
# Whether the newest entry of the stored history is that stop.
written=$(/usr/bin/python3 - "$settings" "$last_pid" <<'EOF'
import base64, json, sys
try:
    events = json.loads(base64.b64decode(json.load(open(sys.argv[1]))["events"]["$data"]))
    print("yes" if events and events[0].get("pid") == int(sys.argv[2]) and not events[0]["started"] else "no")
except Exception:
    print("no")
EOF
)
awk -v a="${quit_start/./}" -v b="${quit_end/./}" -v w="$written" 'BEGIN {
  printf "quit:     %.2f s; the last stop is in the stored history: %s\n", (b - a) / 1e6, w
}'
load_average
