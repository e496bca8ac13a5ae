#!/usr/bin/env bash
# Sets up, builds and runs Quaymark. With arguments it runs them as a berthctl command
# (for example: bash scripts/run.sh ports); with none it starts the app.
set -euo pipefail
cd "$(dirname "$0")/.."
# Set-up and build talk on standard error, so standard output carries only berthctl's own.
{
  bash scripts/setup.sh
  bash scripts/build.sh build -DQUAYMARK_TESTS=OFF
} >&2
exec ./build/out/berthctl "$@"
