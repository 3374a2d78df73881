#!/usr/bin/env bash
# Plays one 30-second MP3 through the player window and through the mpv command line in the same
# run, both with their sound output off, and prints the CPU seconds of each whole process and
# their ratio. The command line gets the options the player's engine sets for itself (no
# configuration, scripts, on-screen controller, downloader or terminal), so both do the same
# work. Fails when the player needs more than 1.2 times the CPU of the command line.
#
#   bench/player/run-cpu-comparison.sh [BUILD_DIR]     (default: build)
set -euo pipefail
. "$(dirname "$0")/../support/bench-program.sh" bench/player/player_cpu_bench "$@"

work=$(mktemp -d /tmp/melvora-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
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

player=$(QT_QPA_PLATFORM=offscreen "$bench" "$file")
echo "$player"
player_cpu=$(sed -n 's/.*cpu_s=\([0-9.]*\).*/\1/p' <<<"$player")
mpv_cpu=$(cpu_of mpv --no-config --load-scripts=no --osc=no --ytdl=no --terminal=no \
  --ao=null --vo=null "$file")
echo "mpv cpu_s=$mpv_cpu"
python3 - "$player_cpu" "$mpv_cpu" <<'PY'
import sys
player, mpv = float(sys.argv[1]), float(sys.argv[2])
ratio = player / mpv if mpv > 0 else float("inf")
print(f"ratio player/mpv = {ratio:.2f} (limit 1.20)")
sys.exit(0 if ratio <= 1.2 else 1)
PY
