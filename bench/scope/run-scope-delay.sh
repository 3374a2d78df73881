#!/usr/bin/env bash
# How far the oscilloscope's trace lags behind the sound. Four windows capture the monitor of
# the sound server's null sink at once, in both drawing modes, two on the offscreen platform
# and two on an X display (a private Xvfb when no DISPLAY is given), beside parec reading the
# same monitor with the same format and 20 ms fragments. After each given number of seconds
# of capture a full-scale 1 kHz tone starts into the sink for 2 s; the start of a new stream
# at the server is the same for all of them. Prints, for each window and each tone, the time
# from parec's first data of the tone to the first paint of the trace that shows it, and the
# blocks each window took against the blocks the time holds. Fails when a delay is above
# 0.1 s or a window took fewer blocks than the sound held, less two.
#
#   bench/scope/run-scope-delay.sh [BUILD_DIR] [SECONDS ...]     (defaults: build, 60 600)
#
# Uses the server in PULSE_SERVER when one answers; otherwise starts the private test server
# (scripts/pulse-test-server.sh) for the run.
set -euo pipefail
. "$(dirname "$0")/../support/bench-program.sh" bench/scope/scope_delay_bench "$@"
. "$(dirname "$0")/../support/display.sh"
. "$(dirname "$0")/../support/sound-server.sh"
shift $(( $# > 0 ? 1 : 0 ))
points=("$@")
[ ${#points[@]} -gt 0 ] || points=(60 600)
bench_need parec pactl python3

bench_work scope-delay
bench_server_start "$work/pulse"
bench_need_null_sink
bench_display_start
x_display=$DISPLAY

python3 - "$bench" "$x_display" "${points[@]}" <<'PY'
import os, subprocess, sys, threading, time

bench, x_display, points = sys.argv[1], sys.argv[2], [float(p) for p in sys.argv[3:]]
duration = max(points) + 8

def onsets_of_parec(proc, onsets):
    """Reads parec's raw u8 stereo; notes each sound that follows half a second of silence."""
    silent_since = time.monotonic()
    fd = proc.stdout.fileno()
    while True:
        chunk = os.read(fd, 4096)
        if not chunk:
            return
        now = time.monotonic()
        if any(abs(b - 128) > 16 for b in chunk[0::2]):
            if silent_since is not None and now - silent_since >= 0.5:
                onsets.append(now)
            silent_since = None
        elif silent_since is None:
            silent_since = now

parec = subprocess.Popen(["parec", "-d", "melvora_null.monitor", "--raw", "--format=u8",
                          "--rate=11025", "--channels=2", "--latency-msec=20"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
parec_onsets = []
threading.Thread(target=onsets_of_parec, args=(parec, parec_onsets), daemon=True).start()
time.sleep(1.5)  # parec's first data holds the sink at its short latency

windows = {}
for platform in ("offscreen", "xcb"):
    for ajustar in ("0", "1"):
        env = dict(os.environ, QT_QPA_PLATFORM=platform, MELVORA_SCOPE_OFFSCREEN=ajustar)
        if platform == "xcb":
            env["DISPLAY"] = x_display
        name = ("Xvfb" if platform == "xcb" else "offscreen") + (" Ajustar" if ajustar == "1" else "")
        windows[name] = subprocess.Popen([bench, "Monitor of Melvora_Null", str(duration)],
                                         env=env, stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL, text=True)
lines = {name: [] for name in windows}
def collect(name, proc):
    for line in proc.stdout:
        lines[name].append(line.split())
readers = [threading.Thread(target=collect, args=(n, p), daemon=True) for n, p in windows.items()]
for r in readers:
    r.start()

def field(words, key):
    for w in words:
        if w.startswith(key + "="):
            return float(w.split("=", 1)[1])
    return None

# The tones are timed from the latest capture start, so each window has captured for at
# least the given time.
deadline = time.monotonic() + 10
while time.monotonic() < deadline and not all(any(l[0] == "start" for l in lines[n]) for n in windows):
    time.sleep(0.05)
starts = [field(l, "t") for n in windows for l in lines[n] if l[0] == "start"]
if len(starts) != len(windows):
    sys.exit("a window did not start capturing")
origin = max(starts)
tones = []
for point in sorted(points):
    time.sleep(max(0.0, origin + point - time.monotonic()))
    module = subprocess.run(["pactl", "load-module", "module-sine", "sink=melvora_null",
                             "frequency=1000"], capture_output=True, text=True).stdout.strip()
    tones.append(time.monotonic())
    time.sleep(2)
    subprocess.run(["pactl", "unload-module", module])
status = 0
for n, p in windows.items():
    if p.wait(timeout=duration + 60) != 0:
        print(f"{n}: the window stopped capturing")
        status = 1
for r in readers:
    r.join(timeout=5)
parec.kill()
parec.wait()

def first_after(values, t):
    later = [v for v in values if v >= t - 0.05]
    return min(later) if later else None

print(f"tones after {', '.join(f'{p:g}' for p in sorted(points))} s of capture; "
      f"delay = first paint of the trace showing the tone - parec's first data of it")
for n in windows:
    onsets = [field(l, "t") for l in lines[n] if l[0] == "onset"]
    end = next((l for l in lines[n] if l[0] == "end"), None)
    parts = []
    for point, tone in zip(sorted(points), tones):
        heard = first_after(parec_onsets, tone)
        shown = first_after(onsets, tone)
        if heard is None or shown is None:
            parts.append(f"after {point:g} s: not seen")
            status = 1
            continue
        delay = shown - heard
        parts.append(f"after {point:g} s: {delay * 1000:+.0f} ms")
        if delay > 0.1:
            status = 1
    if end is not None:
        blocks, expected = field(end, "blocks"), field(end, "expected")
        parts.append(f"blocks {blocks:.0f} of {expected:.0f}, cpu {field(end, 'cpu_s'):.2f} s")
        if blocks < expected - 2:
            status = 1
    print(f"  {n:17s} " + "; ".join(parts))
sys.exit(status)
PY
