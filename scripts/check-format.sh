#!/usr/bin/env bash
# Fails when a C++ file that changed since the whole-tree formatting differs from .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
base=$(grep -E '^[0-9a-f]{40}$' .git-blame-ignore-revs | head -n 1)
mapfile -t files < <(git diff --name-only --diff-filter=d "$base" HEAD -- '*.cpp' '*.h' 2>/dev/null || git ls-files '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || exit 0
clang-format --dry-run --Werror "${files[@]}"
