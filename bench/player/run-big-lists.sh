#!/usr/bin/env bash
# A folder of 50,000 files and a playlist of 621,000 entries (16 MB), offscreen and on a virtual
# X display: entering the folder and "Adiciona todos os arquivos" (each at most 0.5 s, the
# window never stalled above 100 ms), the player starting with the big list (at most 1 s and
# 150 MB resident), and the list collected by the add-files window and handed over. Prints each
# step's line and fails when a target is missed.
#
#   bench/player/run-big-lists.sh [BUILD_DIR]     (default: build)
set -euo pipefail
. "$(dirname "$0")/../support/bench-program.sh" bench/player/big_lists_bench "$@"

failed=0
# check LINE FIELD LIMIT: fails the run when the field of the line is above the limit.
check() {
  local value
  value=$(sed -n "s/.* $2=\([0-9.]*\).*/\1/p" <<<"$1")
  if [ -z "$value" ] || awk -v v="$value" -v l="$3" 'BEGIN { exit !(v > l) }'; then
    echo "  above target: $2=${value:-?} (at most $3)"
    failed=1
  fi
}

run() {
  local display=$1
  shift
  echo "== $display"
  local out
  for step in folder load handover; do
    if [ "$display" = xvfb ]; then
      out=$(QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" "$step" 2>/dev/null)
    else
      out=$(QT_QPA_PLATFORM=offscreen "$bench" "$step" 2>/dev/null)
    fi
    echo "$out"
    while read -r line; do
      case "$line" in
        enter_folder* | add_all*) check "$line" s 0.5; check "$line" stall_ms 100 ;;
        load*) check "$line" s 1; check "$line" hwm_mb 150 ;;
      esac
      case "$line" in *unfinished*) echo "  unfinished"; failed=1 ;; esac
    done <<<"$out"
  done
}

run offscreen
if command -v xvfb-run >/dev/null; then run xvfb; else echo "no xvfb-run: Xvfb step left out"; fi
exit $failed
