#!/usr/bin/env bash
# Installs what is missing, builds Melvora and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DMELVORA_WERROR=OFF -DMELVORA_SANITIZE=OFF -DMELVORA_BENCH=OFF
exec "$root/build/src/app/melvora" "$@"
