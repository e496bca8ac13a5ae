#!/usr/bin/env bash
# The floor under the idle window's pulse: bench_minimal_pulse (a bare Qt 6 window pulsing one dot
# as the app's dots pulse) on a display of its own with a window manager, as bench/app_load.sh runs
# the app. Prints its CPU as a share of one core over DURATION (30 s) after SETTLE (5 s), to set
# beside the app's idle Overview figure: the app's pulse cannot cost less than this.
# Usage: bench/pulse_floor.sh [output folder, default build/out]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
in_private_session display "$@"
out=$(realpath "${1:-build/out}")
seconds=${DURATION:-30}
settle=${SETTLE:-5}
hz=$(getconf CLK_TCK)

wm=
if command -v openbox >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  sleep 1 # a window mapped while the manager takes over may stay unexposed, and then never paints
fi
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
"$out/bench_minimal_pulse" &
pulse=$!
trap 'kill "$pulse" ${wm:+"$wm"} 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR"' EXIT
sleep "$settle"
before=$(own_ticks "$pulse")
sleep "$seconds"
after=$(own_ticks "$pulse")
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "one pulsing dot in a bare Qt window: %.2f %% of a core over %d s\n", 100 * t / hz / s, s }'
load_average
