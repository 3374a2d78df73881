#!/usr/bin/env bash
# Configures and builds one build folder.  scripts/build.sh DIR [cmake options...]
# A new folder is configured for Ninja when it is installed (faster no-op and incremental
# builds); a folder already configured keeps the generator it has.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?build folder}; shift
jobs=$(nproc 2>/dev/null || echo 2)
generator=()
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S "$root" -B "$dir" "${generator[@]}" "$@" >/dev/null
cmake --build "$dir" -j"$jobs"
