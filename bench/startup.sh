#!/usr/bin/env bash
# Start-up of the app against the least Qt 6 tray app (bench_minimal_tray): from the start of the
# process to its tray icon registered with the StatusNotifierWatcher and to its first window
# mapped, on a display and session bus of their own (Xvfb, a private bus, the test tray's
# watcher, no window manager). The two run alternately, RUNS (21) times each after one warm-up
# of each; prints the medians and the ratios (app / minimal).
# Usage: bench/startup.sh [output folder, default build/out]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
in_private_session display "$@"
out=$(realpath "${1:-build/out}")
runs=${RUNS:-21}

work=$(mktemp -d)
start_tray_watcher
trap 'kill "$WATCHER_PID" 2>/dev/null; rm -rf "$work"' EXIT

# Both run as a user who has started the app before: the welcome sheet seen, the window shown at
# launch.
mkdir -p -m 700 "$work/home"
mkdir -p "$work/home/.config/quaymark"
echo '{"hasSeenWelcome": true}' >"$work/home/.config/quaymark/defaults.json"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state" \
  XDG_RUNTIME_DIR="$work/home" QUAYMARK_INSTANCE_NAME=org.quaymark.BenchStartup
probe() { "$out/bench_startup_probe" -- "$1" 2>>"$work/log"; }
field() { sed -n "s/.*$1=\([-0-9.]*\).*/\1/p"; }

probe "$out/bench_minimal_tray" >/dev/null # warm-up
probe "$out/quaymark" >/dev/null
: >"$work/minimal"
: >"$work/app"
for ((r = 0; r < runs; r++)); do
  probe "$out/bench_minimal_tray" >>"$work/minimal"
  probe "$out/quaymark" >>"$work/app"
done
for what in tray window; do
  m=$(field "${what}_ms" <"$work/minimal" | median)
  a=$(field "${what}_ms" <"$work/app" | median)
  awk -v w="$what" -v m="$m" -v a="$a" -v runs="$runs" 'BEGIN {
    printf "%-6s app %7.1f ms   minimal Qt tray app %7.1f ms   ratio %.2f   (medians of %d runs)\n", w, a, m, a / m, runs
  }'
done
load_average
