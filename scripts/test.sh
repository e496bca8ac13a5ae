#!/usr/bin/env bash
# Sets up, builds and runs every test. --sanitize builds and runs them under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
dir=build
# Explicit, so a build folder that run.sh configured without tests gets them back.
flags=(-DQUAYMARK_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  flags+=(-DQUAYMARK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DQUAYMARK_BENCH=OFF)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
fi
bash scripts/build.sh "$dir" "${flags[@]}"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
cd "$dir"
ctest --output-on-failure -j "$(nproc)" --timeout 300
