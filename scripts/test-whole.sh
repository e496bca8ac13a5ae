#!/usr/bin/env bash
# Runs every test program of a built folder (default build/) whole, each as one process, once per
# environment its ctest entries give it (a widget area again as on Xfce): ctest runs each test in a
# process of its own, so what one test leaves behind for the next (a callback that outlives its
# owner) shows only here. The programs run side by side, but those whose tests hold a lock (the app
# probes the servers another counts the requests of) one after another; the output of each that
# fails is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
export LANG=C.UTF-8 LC_ALL=C.UTF-8
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# One line per program and environment: the program, then its variables; locked or free.
(cd "$dir" && ctest --show-only=json-v1) | python3 -c '
import json, os, sys
runs = {}
for test in json.load(sys.stdin)["tests"]:
    if not os.path.basename(test["command"][0]).startswith("test_"):
        continue  # a check of its own (the layers), not a test program
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    key = (test["command"][0], tuple(properties.get("ENVIRONMENT", [])))
    runs[key] = runs.get(key, False) or "RESOURCE_LOCK" in properties
for locked in (True, False):
    with open(sys.argv[1] + ("/locked" if locked else "/free"), "w") as out:
        for (program, env), lock in sorted(runs.items()):
            if lock == locked:
                print("\t".join((program,) + env), file=out)
' "$logs"
run() {
  local line=$1 program env log
  IFS=$'\t' read -r -a env <<<"$line"
  program=${env[0]}
  env=("${env[@]:1}")
  log="$logs/$(basename "$program").$(echo "${env[*]}" | md5sum | cut -c1-8).log"
  if env "${env[@]}" "$program" >"$log" 2>&1; then
    echo "passed whole: $(basename "$program") ${env[*]}"
  else
    echo "FAILED whole: $(basename "$program") ${env[*]}"
    cat "$log"
    return 1
  fi
}
export -f run
export logs
xargs -d '\n' -P 1 -I{} bash -c 'run "$1"' _ {} <"$logs/locked" &
locked=$!
status=0
xargs -d '\n' -P "$(nproc)" -I{} bash -c 'run "$1"' _ {} <"$logs/free" || status=1
wait "$locked" || status=1
exit "$status"
