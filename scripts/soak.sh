#!/usr/bin/env bash
# The soak of the built app under the address and undefined-behaviour sanitizers, for any time and
# seed: a random walk of input over the panel and the window while listeners come and go and the
# colour scheme flips (tests/soak). CI runs it for 60 s with a fixed seed.
#
#   bash scripts/soak.sh [--seconds N] [--seed S] [--plain]
#
# --plain runs the build without the sanitizers (build/) instead of build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
seed=
dir=build-asan
flags=(-DQUAYMARK_TESTS=ON -DQUAYMARK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DQUAYMARK_BENCH=OFF)
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --plain) dir=build; flags=(-DQUAYMARK_TESTS=ON); shift ;;
    *) echo "usage: $0 [--seconds N] [--seed S] [--plain]" >&2; exit 2 ;;
  esac
done
bash scripts/setup.sh
cmake -S . -B "$dir" -G Ninja -DQUAYMARK_WERROR=ON "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" --target test_soak
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
export LANG=C.UTF-8 LC_ALL=C.UTF-8 QUAYMARK_SOAK_SECONDS=$seconds
[ -n "$seed" ] && export QUAYMARK_SOAK_SEED=$seed
exec "$dir/out/test_soak"
