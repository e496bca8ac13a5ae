#!/usr/bin/env bash
# Times `berthctl ports` against a bare lsof listing of the same sockets, at 10 and at 1000
# listening sockets of one process, alternating the two in one run, and prints the ratio of the
# medians (berthctl / lsof); then the app's CPU while idle (panel closed, 5-second loop) over
# IDLE_SECONDS (30), its own and its children's. Usage: bench/ports_vs_lsof.sh [output folder,
# default build/out]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath "${1:-build/out}")
runs=${RUNS:-21}
idle=${IDLE_SECONDS:-30}
lsof=$(command -v lsof || echo /usr/sbin/lsof)
# 1000 sockets need as many descriptors in the listener.
ulimit -n 4096 2>/dev/null || ulimit -n "$(ulimit -Hn)"

# Microseconds one command takes, its output discarded.
elapsed() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  local end=$EPOCHREALTIME
  echo $(( (${end/./} - ${start/./}) ))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/project"

for n in 10 1000; do
  # From a project folder, so every socket counts as a dev port and gets a table line. One
  # address repeated, so the command line stays as short as a real server's.
  (cd "$work/project" && exec "$out/test_listener" "--repeat=$n" 127.0.0.1:0) >"$work/ports" &
  listener=$!
  while [ ! -s "$work/ports" ]; do sleep 0.05; done

  : >"$work/berthctl.times"
  : >"$work/lsof.times"
  elapsed "$out/berthctl" ports >/dev/null  # warm both up
  elapsed "$lsof" -nP +c 0 -iTCP -sTCP:LISTEN -Fpcn >/dev/null
  for ((r = 0; r < runs; r++)); do
    elapsed "$out/berthctl" ports >>"$work/berthctl.times"
    elapsed "$lsof" -nP +c 0 -iTCP -sTCP:LISTEN -Fpcn >>"$work/lsof.times"
  done
  kill "$listener"
  wait "$listener" 2>/dev/null || true

  b=$(median <"$work/berthctl.times")
  l=$(median <"$work/lsof.times")
  awk -v n="$n" -v b="$b" -v l="$l" -v runs="$runs" 'BEGIN {
    printf "N=%-5d berthctl ports %8.1f ms   lsof %8.1f ms   ratio %.2f   (medians of %d runs)\n", n, b / 1000, l / 1000, b / l, runs
  }'
done

# The app's own and its reaped children's CPU ticks (utime, stime, cutime, cstime of its stat).
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 + $14 + $15 }' "/proc/$1/stat"; }

# The app with no display, its settings in a folder of its own, ten dev servers to scan.
mkdir -p "$work/home/.config/quaymark"
echo '{"showWindowAtLaunch": false}' >"$work/home/.config/quaymark/defaults.json"
(cd "$work/project" && exec "$out/test_listener" --repeat=10 127.0.0.1:0) >"$work/ports" &
listener=$!
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  XDG_STATE_HOME="$work/home/.local/state" XDG_RUNTIME_DIR="$work/home" "$out/quaymark" >/dev/null 2>&1 &
app=$!
sleep 5 # start-up and the first scans are not idle
before=$(ticks "$app")
sleep "$idle"
after=$(ticks "$app")
rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$app/status")
kill "$app" "$listener"
wait "$app" "$listener" 2>/dev/null || true
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" -v s="$idle" -v rss="$rss" 'BEGIN {
  printf "app idle over %d s: %.2f %% of one core (%d ticks, own and children), resident %d kB\n", s, t / hz / s * 100, t, rss
}'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
