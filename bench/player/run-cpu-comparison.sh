#!/usr/bin/env bash
# Plays one 30-second MP3 through the player window and through the mpv command line in the same
# run, both with their sound output off, beside a bare Qt window whose one timer fires every
# 10 ms: the floor that the player's 10 ms position tick costs on the machine at hand. The
# player runs on the offscreen platform and on an X display (a private Xvfb when no DISPLAY is
# given). The four take turns over a number of rounds; each figure is the CPU seconds of one
# whole process (every thread), from the kernel's accounting. The command line gets the options
# the player's engine sets for itself (no configuration, scripts, on-screen controller,
# downloader or terminal), so both do the same work. Prints every figure, the medians and the
# player's wake-ups per second; fails when, on either platform, the median of the player's
# figure less the floor of its round is above 1.2 times the median of the command line's.
#
#   bench/player/run-cpu-comparison.sh [BUILD_DIR] [ROUNDS]     (defaults: build, 5)
set -euo pipefail
. "$(dirname "$0")/../support/bench-program.sh" bench/player/player_cpu_bench "$@"
. "$(dirname "$0")/../support/display.sh"
rounds=${2:-5}
floor=$build/bench/player/timer_floor_bench
[ -x "$floor" ] || { echo "no $floor: build with -DMELVORA_BENCH=ON first" >&2; exit 2; }

bench_work bench
bench_display_start
file=$work/track.mp3
ffmpeg -hide_banner -loglevel error -y -f lavfi \
  -i "sine=frequency=440:sample_rate=44100:duration=30" -ac 2 -c:a libmp3lame -b:a 192k "$file"

# CPU seconds (user + system) of one command and all its threads, from the kernel's accounting.
cpu_of() {
  python3 - "$@" <<'PY'
import resource, subprocess, sys
subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
u = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{u.ru_utime + u.ru_stime:.3f}")
PY
}

: >"$work/rounds"
for round in $(seq 1 "$rounds"); do
  x=$(QT_QPA_PLATFORM=xcb "$bench" "$file" 2>/dev/null)
  off=$(QT_QPA_PLATFORM=offscreen "$bench" "$file" 2>/dev/null)
  mpv_cpu=$(cpu_of mpv --no-config --load-scripts=no --osc=no --ytdl=no --terminal=no \
    --ao=null --vo=null "$file")
  base=$(QT_QPA_PLATFORM=offscreen "$floor" 30 10 2>/dev/null)
  echo "round $round: Xvfb $x | offscreen $off | mpv cpu_s=$mpv_cpu | $base" | tee -a "$work/rounds"
done
python3 - "$work/rounds" <<'PY'
import re, statistics, sys
rounds = [l for l in open(sys.argv[1]) if l.strip()]
def parts(line):
    xvfb, off, mpv, floor = line.split(":", 1)[1].split("|")
    get = lambda text, key: float(re.search(r"\b" + key + r"=([0-9.]+)", text).group(1))
    return {"Xvfb": get(xvfb, "cpu_s"), "offscreen": get(off, "cpu_s"), "mpv": get(mpv, "cpu_s"),
            "floor": get(floor, "cpu_s"), "Xvfb wake-ups": get(xvfb, "wakeups_per_s"),
            "offscreen wake-ups": get(off, "wakeups_per_s"),
            "advanced": min(get(xvfb, "advanced"), get(off, "advanced"))}
r = [parts(l) for l in rounds]
med = lambda key: statistics.median(x[key] for x in r)
mpv = med("mpv")
print(f"medians of {len(r)} rounds (CPU seconds per 30 s track): player on Xvfb {med('Xvfb'):.3f}, "
      f"player offscreen {med('offscreen'):.3f}, mpv {mpv:.3f}, floor (Qt window, 10 ms timer) "
      f"{med('floor'):.3f}")
print(f"player wake-ups per second: {med('Xvfb wake-ups'):.0f} on Xvfb, "
      f"{med('offscreen wake-ups'):.0f} offscreen")
ok = all(x["advanced"] == 1 for x in r)
for name in ("Xvfb", "offscreen"):
    above = statistics.median(x[name] - x["floor"] for x in r)
    ratio = above / mpv if mpv > 0 else float("inf")
    print(f"{name}: median(player - floor) = {above:.3f} s = {ratio:.2f} x mpv (limit 1.20)")
    ok = ok and ratio <= 1.2
sys.exit(0 if ok else 1)
PY
