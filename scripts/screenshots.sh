#!/usr/bin/env bash
# Writes a PNG picture of each named window under docs/ (docs/<name>.png), on a virtual display.
#
#   ./scripts/screenshots.sh                   the player and the add-files window
#   ./scripts/screenshots.sh player Form1 Base any windows by name (see src/app/screenshots.cpp:
#                                              adiciona, Form1, Base, frmFXOpts are known;
#                                              others as NAME=button or NAME=Window/button)
#
# Builds the picture maker in build/ when needed. The windows show a sample playlist and a
# sample music folder, never the user's own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DMELVORA_WERROR=OFF -DMELVORA_SANITIZE=OFF -DMELVORA_BENCH=OFF
fi
cmake --build "$build" --target melvora_screenshots -j "$(( $(nproc) > 2 ? 2 : $(nproc) ))"

if [ $# -eq 0 ]; then set -- player adiciona; fi
mkdir -p "$root/docs"
# A private runtime folder when the session has none (a console, a container).
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
# Qt's own xcb platform on Xvfb draws the windows as a desktop would, fonts included.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/src/app/melvora_screenshots" "$root/docs" "$@"
