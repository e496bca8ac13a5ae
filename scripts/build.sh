#!/usr/bin/env bash
# Configures and builds into the given folder (default build/); extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
# Warnings are errors for us and CI; a later -DQUAYMARK_WERROR=OFF among the arguments wins.
cmake -S . -B "$dir" -G Ninja -DQUAYMARK_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
