#!/usr/bin/env bash
# Builds and runs the WAV output benchmark, then prints EncoderWAV's time beside the ffmpeg
# command line's for each format and their ratio (below 1: EncoderWAV is faster).
#   bench/wavout/run_wavout_bench.sh [build folder, default build-bench]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/build-bench}
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DMELVORA_BENCH=ON >/dev/null
cmake --build "$dir" -j6 --target wavout_encoder_bench >/dev/null
json=$(mktemp /tmp/melvora-wavout-bench.XXXXXX.json)
trap 'rm -f "$json"' EXIT
"$dir/bench/wavout/wavout_encoder_bench" --benchmark_out="$json" --benchmark_out_format=json \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
python3 - "$json" <<'PY'
import json, sys
rows = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    name, tag = b["run_name"].split("/")[0], int(b["run_name"].split("tag:")[1].split("/")[0])
    rows.setdefault(tag, {})[name] = b["real_time"]
names = {1: "PCM (identity)", 17: "IMA ADPCM", 85: "MPEG Layer-3 128k"}
print(f"{'format':20} {'EncoderWAV ms':>14} {'ffmpeg CLI ms':>14} {'ratio':>7}")
for tag, r in sorted(rows.items()):
    enc, cli = r["BM_EncoderWAV"], r["BM_FfmpegCommandLine"]
    print(f"{names.get(tag, tag):20} {enc:14.1f} {cli:14.1f} {enc / cli:7.2f}")
PY
