#!/usr/bin/env bash
# Times `berthctl ports` against a bare `lsof -nP -iTCP -sTCP:LISTEN`, `ss -ltnp` and
# bench_listen_floor (the least a listing of port, PID and name costs: one socket-diagnostics dump,
# one walk of /proc/*/fd, each owner's comm) listing the same sockets, at 10, 1,000 and 5,000
# listening sockets (SIZES), in processes of one socket each and of ten (SHAPES: sockets per
# process, "1 10"). It runs the four in turn, RUNS (21) rounds after one warm-up of each, so load
# from elsewhere falls on all alike, and prints the medians and the ratios of the medians
# (berthctl / lsof, / ss, / floor). The sockets are test_listener processes run from a project
# folder, so that every socket is a dev port with a table line; the run has a network namespace
# of its own (see lib.sh), so only they listen. BEFORE=<another berthctl> times that one too, in
# the same rounds (an older build, to compare).
# Usage: bench/ports_vs_lsof.sh [output folder, default build/out]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
in_private_session none "$@"
out=$(realpath "${1:-build/out}")
runs=${RUNS:-21}
sizes=${SIZES:-10 1000 5000}
shapes=${SHAPES:-1 10}
berthctl=$out/berthctl
before=${BEFORE:-}
lsof=$(command -v lsof || echo /usr/sbin/lsof)
ss=$(command -v ss || echo /usr/bin/ss)
floor=$out/bench_listen_floor
# lsof's own cost grows with the limit on open files; all run under the same one.
ulimit -n 4096 2>/dev/null || ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
trap 'stop_listeners; rm -rf "$work"' EXIT
mkdir -p "$work/project"

for per in $shapes; do
  for n in $sizes; do
    PER_PROCESS=$per start_listeners "$out" "$work/project" "$n" close
    : >"$work/berthctl"
    : >"$work/lsof"
    : >"$work/ss"
    : >"$work/floor"
    : >"$work/before"
    elapsed "$berthctl" ports >/dev/null # warm-up
    [ -z "$before" ] || elapsed "$before" ports >/dev/null
    elapsed "$lsof" -nP -iTCP -sTCP:LISTEN >/dev/null
    elapsed "$ss" -ltnp >/dev/null
    elapsed "$floor" >/dev/null
    for ((r = 0; r < runs; r++)); do
      elapsed "$berthctl" ports >>"$work/berthctl"
      elapsed "$lsof" -nP -iTCP -sTCP:LISTEN >>"$work/lsof"
      elapsed "$ss" -ltnp >>"$work/ss"
      elapsed "$floor" >>"$work/floor"
      [ -z "$before" ] || elapsed "$before" ports >>"$work/before"
    done
    stop_listeners
    b=$(median <"$work/berthctl")
    l=$(median <"$work/lsof")
    s=$(median <"$work/ss")
    f=$(median <"$work/floor")
    o=$([ -z "$before" ] || median <"$work/before")
    awk -v n="$n" -v per="$per" -v b="$b" -v l="$l" -v s="$s" -v f="$f" -v o="$o" -v runs="$runs" 'BEGIN {
      printf "N=%-5d %2d/process  berthctl ports %7.1f ms  lsof %7.1f ms  ss %7.1f ms  floor %7.1f ms  /lsof %.2f  /ss %.2f  /floor %.2f",
        n, per, b / 1000, l / 1000, s / 1000, f / 1000, b / l, b / s, b / f
      if (o != "") printf "  before %7.1f ms", o / 1000
      printf "  (medians of %d rounds)\n", runs
    }'
  done
done
load_average
