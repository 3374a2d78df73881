#!/usr/bin/env bash
# Starts or stops a private PulseAudio server for the tests: a null sink (whose monitor records
# what is played) and a 440 Hz sine source, on a socket in a private runtime folder.
#   scripts/pulse-test-server.sh start DIR [shm]  -> prints the PULSE_SERVER value to use
#   scripts/pulse-test-server.sh stop DIR
# With "shm" the server hands its clients their sound through shared memory, as a desktop's
# does; without it every block travels over the socket.
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?runtime folder}
disable_shm=yes
[ "${3:-}" = shm ] && disable_shm=no
case "$cmd" in
start)
  mkdir -p "$dir"
  chmod 700 "$dir"
  export XDG_RUNTIME_DIR="$dir" HOME="$dir"
  # -n: no default script; the module list is explicit, so the server behaves the same as root.
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=$disable_shm --log-target=file:"$dir/pulse.log" \
    --use-pid-file=no --system=no \
    -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
    -L "module-null-sink sink_name=melvora_null sink_properties=device.description=Melvora_Null" \
    -L "module-sine-source source_name=melvora_sine rate=44100 frequency=440" \
    -L "module-always-sink" </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/pulse.pid"
  for _ in $(seq 1 100); do
    if PULSE_SERVER="unix:$dir/native" pactl info >/dev/null 2>&1; then
      echo "unix:$dir/native"
      exit 0
    fi
    sleep 0.1
  done
  echo "PulseAudio did not start; see $dir/pulse.log" >&2
  exit 1
  ;;
stop)
  if [ -f "$dir/pulse.pid" ]; then
    kill "$(cat "$dir/pulse.pid")" 2>/dev/null || true
    rm -f "$dir/pulse.pid"
  fi
  ;;
*) echo "start or stop" >&2; exit 2 ;;
esac
