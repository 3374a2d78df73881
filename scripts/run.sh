#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, no benchmarks) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$root/build" -DMELVORA_WERROR=OFF -DMELVORA_SANITIZE=OFF -DMELVORA_BENCH=OFF \
  -DMELVORA_TESTS=OFF >/dev/null
cmake --build "$root/build" -j"$jobs" --target melvora
exec "$root/build/src/app/melvora" "$@"
