#!/usr/bin/env bash
# Copies of the app's store on one home writing the same settings file under churn, one stopped
# (SIGSTOP) for STOP (20) seconds: for 2, 3 and 4 copies (COPIES) on a file of PAD_MB (5) megabytes
# it runs bench_store_copies over ROUNDS (300) rounds of 100 ms, beside BUSY (32) busy loops that
# keep the machine loaded, and prints the keys and list items lost (goal 0) and the removals that
# came back (goal 0).
# Usage: bench/store_copies.sh [output folder, default build/out]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
out=$(realpath "${1:-build/out}")
work=$(mktemp -d)
busy=()
cleanup() {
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
