#!/usr/bin/env bash
# Start delay of a recording against parec, on the same sources of a private PulseAudio server:
# the sine source (which delivers in bursts), the monitor of an idle null sink, and the monitor
# of a sink playing a tone. Both are commands that write the raw samples to stdout; each is timed
# from its process start to its first byte and to its first 10240 bytes (one block of the
# engine's ring), in alternating rounds, with the same format and the 20 ms fragments the engine
# asks for.
#   bench/capture/run-start-delay.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
. "$(dirname "$0")/../support/bench-program.sh" bench/capture/capture_start_delay_bench "$@"
rounds=${2:-10}
ours=$bench

dir=$(mktemp -d /tmp/melvora-start-delay.XXXXXX)
PULSE_SERVER=$("$root/scripts/pulse-test-server.sh" start "$dir")
export PULSE_SERVER
tone_pid=""
cleanup() {
  [ -n "$tone_pid" ] && kill "$tone_pid" 2>/dev/null || true
  "$root/scripts/pulse-test-server.sh" stop "$dir"
  rm -rf "$dir"
}
trap cleanup EXIT

python3 - "$ours" "$rounds" "$dir" <<'PY'
import os, subprocess, sys, time, math, struct, statistics

ours, rounds, workdir = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rate, channels, block = 44100, 1, 10240

def timed(cmd):
    """Seconds from process start to the first byte and to the first `block` bytes."""
    t0 = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    got, first = 0, None
    fd = p.stdout.fileno()
    while got < block:
        chunk = os.read(fd, block - got)
        if not chunk:
            break
        if first is None:
            first = time.monotonic() - t0
        got += len(chunk)
    full = time.monotonic() - t0
    p.kill()
    p.wait()
    return first, full

def parec(source):
    return ["parec", "-d", source, "--raw", "--format=s16le", f"--rate={rate}",
            f"--channels={channels}", "--latency-msec=20"]

def melvora(description):
    return [ours, description, str(rate), str(channels), "5"]

def play_tone():
    """A 440 Hz tone played into the null sink, looping, with a short latency."""
    path = os.path.join(workdir, "tone.raw")
    with open(path, "wb") as f:
        f.write(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 440 * n / rate)))
                         for n in range(rate * 60)))
    return subprocess.Popen(["pacat", "--playback", "-d", "melvora_null", "--raw",
                             "--format=s16le", f"--rate={rate}", "--channels=1",
                             "--latency-msec=20", path], stderr=subprocess.DEVNULL)

def report(name, results):
    for which, idx in (("first byte", 0), ("first block", 1)):
        p = [r[idx] * 1000 for r in results["parec"] if r[idx] is not None]
        m = [r[idx] * 1000 for r in results["melvora"] if r[idx] is not None]
        print(f"  {which:11s}  parec median {statistics.median(p):7.1f} ms "
              f"[{min(p):.0f}..{max(p):.0f}]   melvora median {statistics.median(m):7.1f} ms "
              f"[{min(m):.0f}..{max(m):.0f}]   difference {statistics.median(m) - statistics.median(p):+.1f} ms")

scenarios = [
    ("sine source", "melvora_sine", "Sine source at 440 Hz", False),
    ("idle null-sink monitor", "melvora_null.monitor", "Monitor of Melvora_Null", False),
    ("monitor of a sink playing a tone", "melvora_null.monitor", "Monitor of Melvora_Null", True),
]
for name, source, description, tone in scenarios:
    player = play_tone() if tone else None
    if player:
        time.sleep(1)
    results = {"parec": [], "melvora": []}
    for _ in range(rounds):
        results["parec"].append(timed(parec(source)))
        time.sleep(0.3)
        results["melvora"].append(timed(melvora(description)))
        time.sleep(0.3)
    if player:
        player.kill()
        player.wait()
    print(f"{name} ({rounds} rounds each, alternating):")
    report(name, results)
PY
