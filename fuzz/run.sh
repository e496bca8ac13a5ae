#!/usr/bin/env bash
# Builds every fuzz target with clang into build-fuzz/ and runs each one from its seed corpus
# (fuzz/corpus/<name>/). With no settings this is the short run CI makes; fuzz/README.md has the
# longer one. Arguments name the targets to run (default: all).
#   FUZZ_RUNS      inputs per target (default 100000; -1 for no limit)
#   FUZZ_SECONDS   time limit per target (default 10)
#   FUZZ_SEED      libFuzzer's random seed (default 1, so a CI run repeats; 0 picks a fresh one)
#   FUZZ_BUILD_DIR build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

dir=${FUZZ_BUILD_DIR:-build-fuzz}
runs=${FUZZ_RUNS:-100000}
seconds=${FUZZ_SECONDS:-10}
seed=${FUZZ_SEED:-1}

# -O1 keeps the fuzzers quick while assertions stay on.
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DQUAYMARK_WERROR=ON -DQUAYMARK_FUZZ=ON -DQUAYMARK_TESTS=OFF \
    -DQUAYMARK_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
cmake --build "$dir" --target fuzz_targets -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in fuzz/*.cpp; do
        [ -e "$source" ] || continue
        name=${source##*/}
        targets+=("${name%.cpp}")
    done
fi

export LANG=C.UTF-8 LC_ALL=C.UTF-8
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
mkdir -p "$dir/fuzz-logs" "$dir/fuzz-artifacts"
failed=()
for name in "${targets[@]}"; do
    binary=$dir/out/fuzz_$name
    # New inputs go to a scratch corpus in the build folder; the seeds in the repo stay as they are.
    work=$dir/fuzz-corpus/$name
    mkdir -p "$work"
    corpora=("$work")
    [ -d "fuzz/corpus/$name" ] && corpora+=("fuzz/corpus/$name")
    options=(-runs="$runs" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048
             -print_final_stats=1 -artifact_prefix="$dir/fuzz-artifacts/$name-")
    [ -f "fuzz/dict/$name.dict" ] && options+=(-dict="fuzz/dict/$name.dict")
    log=$dir/fuzz-logs/$name.log
    start=$SECONDS
    if "$binary" "${options[@]}" "${corpora[@]}" >"$log" 2>&1; then
        runs_done=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz $name: ok, ${runs_done:-?} inputs in $((SECONDS - start)) s"
    else
        echo "fuzz $name: FAILED (log: $log)"
        tail -n 40 "$log"
        failed+=("$name")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz targets that failed: ${failed[*]}"
    exit 1
fi
