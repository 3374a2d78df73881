#!/usr/bin/env bash
# Compares the effects chain (all four effects, seven equalizer bands) with the sox command
# line doing gain, echo, phaser and seven equalizer bands over the same 60-second 44.1 kHz
# stereo 16-bit file, in the same run, and prints the throughput ratio.
#
#   bench/dsp/compare_sox.sh [BUILD_DIR]      (default: build-rel, configured as Release)
#
# sox reads the WAV file and discards its output (-n); the chain benchmark processes the
# same samples from memory in blocks of 5120. Each side is timed five times; the best
# (smallest) time counts.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-rel}
bench=$build/bench/dsp/dsp_chain_bench
if [ ! -x "$bench" ]; then
  echo "building $bench (Release)" >&2
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j6 --target dsp_chain_bench >/dev/null
fi
command -v sox >/dev/null || { echo "sox is not installed" >&2; exit 1; }

work=$(mktemp -d /tmp/melvora-soxbench.XXXXXX)
trap 'rm -rf "$work"' EXIT
sox -V1 -n -r 44100 -c 2 -b 16 "$work/in.wav" synth 60 pinknoise vol 0.5
sox -V1 "$work/in.wav" -t raw -e signed -b 16 "$work/in.raw"

# The chain's settings in the benchmark: AmplifyDB 3, EchoLength 100 ms, EchoAmp 0.4, phase
# shift defaults (1 Hz sweep), equalizer bands at the 44.1 kHz centres with these gains.
effects=(gain 3 echo 1 1 100 0.4 phaser 1 1 3 0.5 1 -t
  equalizer 80 1.3o 3 equalizer 191 1.3o -3 equalizer 455 1.3o 2 equalizer 1084 1.3o -2
  equalizer 2586 1.3o 1 equalizer 6165 1.3o -1 equalizer 14700 1.3o 3)

best_sox=""
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  sox -V1 "$work/in.wav" -n "${effects[@]}"
  stop=$(date +%s%N)
  t=$(( (stop - start) / 1000 ))  # microseconds
  if [ -z "$best_sox" ] || [ "$t" -lt "$best_sox" ]; then best_sox=$t; fi
done

json=$(MELVORA_BENCH_RAW="$work/in.raw" "$bench" --benchmark_filter='BM_ProcessSamples/effects:15/' \
  --benchmark_repetitions=5 --benchmark_format=json 2>/dev/null)
best_ours=$(python3 -c '
import json, sys
runs = [b for b in json.load(sys.stdin)["benchmarks"] if b.get("run_type") == "iteration"]
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
print(int(min(b["real_time"] * scale[b["time_unit"]] for b in runs)))' <<<"$json")

python3 - "$best_sox" "$best_ours" <<'PY'
import sys
sox_us, ours_us = int(sys.argv[1]), int(sys.argv[2])
print("60 s of 44.1 kHz stereo, gain + echo + phaser + 7 equalizer bands")
print("  sox command line : %8.1f ms" % (sox_us / 1000.0))
print("  clsDSP chain     : %8.1f ms  (%.0f x real time)" % (ours_us / 1000.0, 60e6 / ours_us))
print("  ratio (sox time / chain time): %.2f" % (sox_us / ours_us))
PY
