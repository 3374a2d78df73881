#!/usr/bin/env bash
# Runs the oscilloscope window for 10 seconds against the sound server that PULSE_SERVER names
# (the test server of scripts/pulse-test-server.sh), with a 1 kHz tone playing into its null
# sink, in both drawing modes, and prints the CPU share of the program in each. Fails when a
# share is above 2 % of one core.
#
#   bench/scope/run-scope-cpu.sh [BUILD_DIR]     (default: build)
#
# An idle null sink renders in blocks of up to 2 s, and a stream that joins it may wait that
# long for its first data; a reader of the monitor asking for 20 ms holds the sink at a short
# latency, as a sound card runs. That reader is another process: its CPU is not counted.
set -euo pipefail
. "$(dirname "$0")/../support/bench-program.sh" bench/scope/scope_cpu_bench "$@"

work=$(mktemp -d /tmp/melvora-scope-bench.XXXXXX)
module=$(pactl load-module module-sine sink=melvora_null frequency=1000)
parec --raw --latency-msec=20 -d melvora_null.monitor >"$work/primer.raw" 2>/dev/null &
primer=$!
trap 'kill $primer 2>/dev/null || true; pactl unload-module $module || true; rm -rf "$work"' EXIT
for _ in $(seq 1 80); do
  [ -s "$work/primer.raw" ] && break
  sleep 0.1
done

status=0
for offscreen in 0 1; do
  line=$(QT_QPA_PLATFORM=offscreen MELVORA_SCOPE_OFFSCREEN=$offscreen "$bench")
  echo "$line ajustar=$offscreen"
  share=$(sed -n 's/.*cpu_share_pct=\([0-9.]*\).*/\1/p' <<<"$line")
  awk -v s="$share" 'BEGIN { exit !(s <= 2.0) }' || { echo "above 2 % of one core" >&2; status=1; }
done
exit $status
