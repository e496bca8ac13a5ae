#!/usr/bin/env bash
# Sets up, builds and runs Quaymark. With arguments it runs them as a berthctl command
# (for example: bash scripts/run.sh ports); with none it starts the app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build -DQUAYMARK_TESTS=OFF
exec ./build/out/berthctl "$@"
