#!/usr/bin/env bash
# CPU share of the oscilloscope window while it captures a 1 kHz tone from the sound server
# (the test server of scripts/pulse-test-server.sh in PULSE_SERVER; when none answers, a
# private one started for the run) for 10 seconds: in both drawing modes, on the offscreen
# platform and on an X display (a private Xvfb when no DISPLAY is given), the four taking
# turns over a number of rounds. Prints every run and the median of each; fails when a median
# is above 2 % of one core, or a window took fewer blocks than the time held, less three (it
# fell behind).
#
#   bench/scope/run-scope-cpu.sh [BUILD_DIR] [ROUNDS]     (defaults: build, 3)
#
# An idle null sink renders in blocks of up to 2 s, and a stream that joins it may wait that
# long for its first data; a reader of the monitor asking for 20 ms holds the sink at a short
# latency, as a sound card runs. That reader is another process: its CPU is not counted.
set -euo pipefail
. "$(dirname "$0")/../support/bench-program.sh" bench/scope/scope_cpu_bench "$@"
. "$(dirname "$0")/../support/display.sh"
. "$(dirname "$0")/../support/sound-server.sh"
rounds=${2:-3}

module=""
primer=""
bench_cleanup() {
  [ -n "$primer" ] && kill "$primer" 2>/dev/null || true
  [ -n "$module" ] && pactl unload-module "$module" || true
}
bench_work scope-bench
bench_server_start "$work/pulse"
bench_display_start
module=$(pactl load-module module-sine sink=melvora_null frequency=1000)
parec --raw --latency-msec=20 -d melvora_null.monitor >"$work/primer.raw" 2>/dev/null &
primer=$!
for _ in $(seq 1 80); do
  [ -s "$work/primer.raw" ] && break
  sleep 0.1
done

: >"$work/runs"
for _ in $(seq 1 "$rounds"); do
  for platform in offscreen xcb; do
    for ajustar in 0 1; do
      line=$(QT_QPA_PLATFORM=$platform MELVORA_SCOPE_OFFSCREEN=$ajustar "$bench" 2>/dev/null)
      echo "$platform ajustar=$ajustar $line" | tee -a "$work/runs"
    done
  done
done
python3 - "$work/runs" <<'PY'
import re, statistics, sys
runs = {}
for line in open(sys.argv[1]):
    words = line.split()
    key = f"{'Xvfb' if words[0] == 'xcb' else 'offscreen'} {words[1]}"
    runs.setdefault(key, []).append({m.group(1): float(m.group(2))
                                     for m in re.finditer(r"(\w+)=([0-9.]+)", line)})
status = 0
for key, rs in runs.items():
    share = statistics.median(r["cpu_share_pct"] for r in rs)
    wakeups = statistics.median(r["wakeups_per_s"] for r in rs)
    short = max(r["expected"] - r["blocks"] for r in rs)
    ok = share <= 2.0 and short <= 3
    status |= not ok
    print(f"{key:19s} median {share:.2f} % of one core (limit 2 %), {wakeups:.0f} wake-ups/s, "
          f"at most {max(short, 0):.0f} blocks short of the time{'' if ok else '  FAIL'}")
sys.exit(status)
PY
