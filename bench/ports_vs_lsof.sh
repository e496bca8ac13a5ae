#!/usr/bin/env bash
# Times `berthctl ports` against a bare `lsof -nP -iTCP -sTCP:LISTEN` and `ss -ltnp` listing the
# same sockets, at 10, 1,000 and 5,000 listening sockets (SIZES), running the three in turn RUNS
# (21) times each after one warm-up of each, and prints the medians and the ratios of the medians
# (berthctl / lsof, berthctl / ss). The sockets are test_listener processes of PER_PROCESS (10)
# sockets each, run from a project folder so that every socket is a dev port with a table line;
# the run has a network namespace of its own (see lib.sh), so only they listen.
# Usage: bench/ports_vs_lsof.sh [output folder, default build/out]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
in_private_session none "$@"
out=$(realpath "${1:-build/out}")
runs=${RUNS:-21}
sizes=${SIZES:-10 1000 5000}
lsof=$(command -v lsof || echo /usr/sbin/lsof)
ss=$(command -v ss || echo /usr/bin/ss)
# lsof's own cost grows with the limit on open files; both sides run under the same one.
ulimit -n 4096 2>/dev/null || ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
trap 'stop_listeners; rm -rf "$work"' EXIT
mkdir -p "$work/project"

for n in $sizes; do
  start_listeners "$out" "$work/project" "$n" close
  : >"$work/berthctl"
  : >"$work/lsof"
  : >"$work/ss"
  elapsed "$out/berthctl" ports >/dev/null # warm-up
  elapsed "$lsof" -nP -iTCP -sTCP:LISTEN >/dev/null
  elapsed "$ss" -ltnp >/dev/null
  for ((r = 0; r < runs; r++)); do
    elapsed "$out/berthctl" ports >>"$work/berthctl"
    elapsed "$lsof" -nP -iTCP -sTCP:LISTEN >>"$work/lsof"
    elapsed "$ss" -ltnp >>"$work/ss"
  done
  stop_listeners
  b=$(median <"$work/berthctl")
  l=$(median <"$work/lsof")
  s=$(median <"$work/ss")
  awk -v n="$n" -v b="$b" -v l="$l" -v s="$s" -v runs="$runs" 'BEGIN {
    printf "N=%-5d berthctl ports %7.1f ms   lsof %7.1f ms   ss %7.1f ms   berthctl/lsof %.2f   berthctl/ss %.2f   (medians of %d runs)\n",
      n, b / 1000, l / 1000, s / 1000, b / l, b / s, runs
  }'
done
load_average
