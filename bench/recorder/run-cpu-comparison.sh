#!/usr/bin/env bash
# Records 60 s at 44100 Hz stereo from the null sink's monitor of the sound server while a
# tone plays into the sink: through the recorder window (all four effects ticked, WAV file
# written) shown on the offscreen platform, the same shown on an X display (a private Xvfb
# when no DISPLAY is given), and through parec (with the engine's 20 ms fragments) piped into
# sox with the same effects (gain 3 dB, a 100 ms echo at 0.4, a phaser, seven equalizer bands)
# writing a WAV file. Prints the CPU seconds of each whole process (pipeline: both commands)
# and checks the targets on both platforms: the recorder at most 3 % of one core and at most
# 2 times the pipeline, and no buffer lost.
#
#   bench/recorder/run-cpu-comparison.sh [BUILD_DIR] [SECONDS] [ROUNDS]   (defaults: build, 60, 1)
#
# With several rounds the three take turns (offscreen, X display, pipeline, offscreen, ...)
# and the medians are checked: on a shared machine single figures move by a tenth either way.
#
# Uses the server in PULSE_SERVER when one answers; otherwise starts the private test server
# (scripts/pulse-test-server.sh) for the run.
set -euo pipefail
. "$(dirname "$0")/../support/bench-program.sh" bench/recorder/recorder_cpu_bench "$@"
. "$(dirname "$0")/../support/display.sh"
. "$(dirname "$0")/../support/sound-server.sh"
seconds=${2:-60}
rounds=${3:-1}
bench_need sox parec pacat pactl python3

tone_pid=""
bench_cleanup() {
  [ -n "$tone_pid" ] && kill -- "-$tone_pid" 2>/dev/null || true
}
bench_work recbench
bench_server_start "$work/pulse"
bench_need_null_sink

bench_display_start

# A 1 kHz tone into the null sink for all the recordings (each gets a margin).
total=$(( rounds * (3 * seconds + 30) ))
setsid sh -c "sox -q -n -r 44100 -c 2 -b 16 -e signed -t raw - synth $total sine 1000 vol 0.5 |
  pacat --playback --device=melvora_null --rate=44100 --channels=2 --format=s16le --latency-msec=50" &
tone_pid=$!
sleep 1

# The effects as the recorder's defaults set them: AmplifyDB 3, EchoLength 100 ms, EchoAmp 0.4,
# the phase shift's 1 Hz sweep, seven equalizer bands at the 44.1 kHz centres (0 dB each).
effects=(gain 3 echo 1 1 100 0.4 phaser 1 1 3 0.5 1 -t
  equalizer 80 1.3o 0 equalizer 191 1.3o 0 equalizer 455 1.3o 0 equalizer 1084 1.3o 0
  equalizer 2586 1.3o 0 equalizer 6165 1.3o 0 equalizer 14700 1.3o 0)
all_ours=""
all_x=""
all_peer=""
for _ in $(seq 1 "$rounds"); do
  ours=$(QT_QPA_PLATFORM=offscreen "$bench" "Monitor of Melvora_Null" "$work/recorder.wav" "$seconds")
  echo "offscreen $ours"
  x=$(QT_QPA_PLATFORM=xcb "$bench" "Monitor of Melvora_Null" "$work/recorder.wav" "$seconds")
  echo "Xvfb      $x"
  peer=$(python3 - "$work/peer.wav" "$seconds" "${effects[@]}" <<'PY'
import resource, subprocess, sys, time
out, seconds, effects = sys.argv[1], sys.argv[2], sys.argv[3:]
start = time.monotonic()
# The 20 ms fragments the capture engine asks for: left to itself parec takes the server's
# default, up to 2 s, and wakes a hundred times less often.
rec = subprocess.Popen(["parec", "--device=melvora_null.monitor", "--rate=44100", "--channels=2",
                        "--format=s16le", "--raw", "--latency-msec=20"],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
sox = subprocess.Popen(["sox", "-V1", "-t", "raw", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed",
                        "-", out, "trim", "0", seconds] + effects, stdin=rec.stdout)
rec.stdout.close()  # sox holds the pipe; parec ends on its next write once sox is done
sox.wait()
rec.wait()
wall = time.monotonic() - start
u = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"parec|sox cpu_s={u.ru_utime + u.ru_stime:.3f} wall_s={wall:.3f}")
PY
)
  echo "$peer"
  all_ours+="$ours"$'\n'
  all_x+="$x"$'\n'
  all_peer+="$peer"$'\n'
done
python3 - "$all_ours" "$all_x" "$all_peer" "$seconds" <<'PY'
import re, statistics, sys
platforms = {"offscreen": [l for l in sys.argv[1].splitlines() if l.strip()],
             "Xvfb": [l for l in sys.argv[2].splitlines() if l.strip()]}
peer = [l for l in sys.argv[3].splitlines() if l.strip()]
seconds = float(sys.argv[4])
f = lambda text, key: float(re.search(r"\b" + key + r"=(-?[0-9.]+)", text).group(1))
peer_cpu = statistics.median(f(l, "cpu_s") for l in peer)
# Buffers of 10240 bytes (58 ms) that a recording is short of the time from its first block to
# the stop, beyond the one still being filled at the stop; the worst round counts.
def missing_of(l):
    return max(0.0, ((f(l, "wall_s") - f(l, "first_block_s")) * 1000 - f(l, "recorded_ms")) / 58.05 - 1)
ok = True
print(f"parec|sox median cpu_s={peer_cpu:.3f} over {len(peer)} rounds")
for name, ours in platforms.items():
    cpu = statistics.median(f(l, "cpu_s") for l in ours)
    overruns = max(f(l, "overruns") for l in ours)
    worst = max(ours, key=missing_of)
    missing = missing_of(worst)
    recorded, wall, first = f(worst, "recorded_ms"), f(worst, "wall_s"), f(worst, "first_block_s")
    share = cpu / seconds * 100
    ratio = cpu / peer_cpu if peer_cpu > 0 else float("inf")
    print(f"{name}: recorder median cpu_s={cpu:.3f}: {share:.2f} % of one core (limit 3 %), "
          f"{ratio:.2f} x the pipeline (limit 2)")
    print(f"  recorded {recorded / 1000:.3f} s in {wall:.3f} s (first block after {first:.3f} s); "
          f"overruns {overruns:.0f}; about {missing:.1f} buffers missing")
    ok = ok and share <= 3 and ratio <= 2 and overruns == 0 and missing < 1
sys.exit(0 if ok else 1)
PY
