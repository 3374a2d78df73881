#!/usr/bin/env bash
# Starts or stops a private PulseAudio server for the tests: a null sink (whose monitor records
# what is played) and a 440 Hz sine source, on a socket in a private runtime folder.
#   scripts/pulse-test-server.sh start DIR [shm]  -> prints the PULSE_SERVER value to use
#   scripts/pulse-test-server.sh stop DIR
#   scripts/pulse-test-server.sh run PROGRAM [ARGS...]
#       runs one program with a server of its own (PULSE_SERVER set for it), stopped when the
#       program ends; the program's exit status is the script's. CTest runs every program that
#       plays to or records from a real server this way, so such programs run side by side
#       without seeing each other's streams, volumes or sound.
# With "shm" the server hands its clients their sound through shared memory, as a desktop's
# does; without it every block travels over the socket.
set -euo pipefail
cmd=${1:?start, stop or run}
here=$(cd "$(dirname "$0")" && pwd)

start() {
  local dir=$1
  local disable_shm=yes
  [ "${2:-}" = shm ] && disable_shm=no
  mkdir -p "$dir"
  chmod 700 "$dir"
  (
    export XDG_RUNTIME_DIR="$dir" HOME="$dir"
    # -n: no default script; the module list is explicit, so the server behaves the same as root.
    exec pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=$disable_shm \
      --log-target=file:"$dir/pulse.log" --use-pid-file=no --system=no \
      -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
      -L "module-null-sink sink_name=melvora_null sink_properties=device.description=Melvora_Null" \
      -L "module-sine-source source_name=melvora_sine rate=44100 frequency=440" \
      -L "module-always-sink" </dev/null >/dev/null 2>&1
  ) &
  echo $! >"$dir/pulse.pid"
  for _ in $(seq 1 100); do
    if PULSE_SERVER="unix:$dir/native" pactl info >/dev/null 2>&1; then
      echo "unix:$dir/native"
      return 0
    fi
    sleep 0.1
  done
  echo "PulseAudio did not start; see $dir/pulse.log" >&2
  return 1
}

stop() {
  local dir=$1
  if [ -f "$dir/pulse.pid" ]; then
    local pid
    pid=$(cat "$dir/pulse.pid")
    # A test may have left it stopped (SIGSTOP): it must go on to end.
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    rm -f "$dir/pulse.pid"
  fi
}

case "$cmd" in
start) start "${2:?runtime folder}" "${3:-}" ;;
stop) stop "${2:?runtime folder}" ;;
run)
  shift
  [ $# -gt 0 ] || { echo "run PROGRAM [ARGS...]" >&2; exit 2; }
  dir=$(mktemp -d /tmp/melvora-pulse.XXXXXX)
  if address=$(start "$dir"); then
    export PULSE_SERVER="$address"
  elif [ "${MELVORA_REQUIRE_PULSE:-}" = 1 ]; then
    stop "$dir"
    rm -rf "$dir"
    exit 1
  fi
  # Should this script itself be killed (a test's time limit), a watcher ends the server.
  me=$$
  (
    while kill -0 "$me" 2>/dev/null; do sleep 1; done
    "$here/pulse-test-server.sh" stop "$dir"
    rm -rf "$dir"
  ) </dev/null >/dev/null 2>&1 &
  status=0
  "$@" || status=$?
  stop "$dir"
  exit "$status"
  ;;
*) echo "start, stop or run" >&2; exit 2 ;;
esac
