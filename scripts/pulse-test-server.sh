#!/usr/bin/env bash
# Starts or stops a private sound server for the tests: a null sink "melvora_null" (whose
# monitor records what is played) and a 440 Hz sine source "melvora_sine" ("Sine source at
# 440 Hz"), on a PulseAudio socket in a private runtime folder.
# MELVORA_SOUND_SERVER chooses the server: pulseaudio (the default) or pipewire, that is
# pipewire with wireplumber (on a private session bus) and pipewire-pulse. On PipeWire the sine
# source is a pipe tunnel fed by sox through a FIFO. DIR/pulse.pid holds the process that
# answers on the socket (pulseaudio or pipewire-pulse): the one the tests stop and kill.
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

start_pipewire() {
  local dir=$1
  local conf="$dir/config/pipewire"
  mkdir -p "$conf/pipewire.conf.d" "$conf/pipewire-pulse.conf.d"
  cat >"$conf/pipewire.conf.d/melvora.conf" <<CONF
context.properties = { default.clock.rate = 44100 }
context.objects = [
  { factory = adapter
    args = { factory.name = support.null-audio-sink node.name = melvora_null
             node.description = Melvora_Null media.class = Audio/Sink
             audio.position = [ FL FR ] audio.rate = 44100 monitor.channel-volumes = true } }
]
context.modules = [
  { name = libpipewire-module-pipe-tunnel
    args = { tunnel.mode = source pipe.filename = "$dir/sine.fifo"
             audio.format = S16LE audio.rate = 44100 audio.channels = 1 audio.position = [ MONO ]
             stream.props = { node.name = melvora_sine node.description = "Sine source at 440 Hz"
                              media.class = Audio/Source } } }
]
CONF
  cat >"$conf/pipewire-pulse.conf.d/melvora.conf" <<CONF
pulse.properties = { server.address = [ "unix:$dir/native" ] }
CONF
  mkfifo "$dir/sine.fifo"
  (
    export XDG_RUNTIME_DIR="$dir" HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus"
    dbus-daemon --session --fork --address="$DBUS_SESSION_BUS_ADDRESS" --print-pid >"$dir/dbus.pid" \
      </dev/null 2>/dev/null
    (exec pipewire </dev/null >"$dir/pipewire.log" 2>&1) &
    echo $! >"$dir/pipewire.pid"
    # A day of tone at half scale; the pipe paces sox to the graph's clock.
    (exec sox -q -D -n -r 44100 -c 1 -b 16 -e signed -t raw - synth 86400 sine 440 vol 0.5 \
      >"$dir/sine.fifo" 2>/dev/null </dev/null) &
    echo $! >"$dir/sine.pid"
    for _ in $(seq 1 50); do [ -S "$dir/pipewire-0" ] && break; sleep 0.05; done
    (exec wireplumber </dev/null >"$dir/wireplumber.log" 2>&1) &
    echo $! >"$dir/wireplumber.pid"
    (exec pipewire-pulse </dev/null >"$dir/pipewire-pulse.log" 2>&1) &
    echo $! >"$dir/pulse.pid"
  )
}

# On PipeWire the ports of the test devices come a little after the devices (the tests link
# them in the graph); on PulseAudio there is nothing more to wait for.
ports_ready() {
  [ "${MELVORA_SOUND_SERVER:-pulseaudio}" = pipewire ] || return 0
  [ "$(XDG_RUNTIME_DIR="$1" pw-link -io 2>/dev/null |
       grep -cE '^melvora_sine:capture_MONO$|^melvora_null:playback_F[LR]$')" = 3 ]
}

start() {
  local dir=$1
  local disable_shm=yes
  [ "${2:-}" = shm ] && disable_shm=no
  mkdir -p "$dir"
  chmod 700 "$dir"
  if [ "${MELVORA_SOUND_SERVER:-pulseaudio}" = pipewire ]; then
    start_pipewire "$dir"
  else
    start_pulseaudio "$dir" "$disable_shm"
  fi
  # Ready once both test devices are listed (PipeWire answers before its graph has them).
  for _ in $(seq 1 100); do
    if [ "$(PULSE_SERVER="unix:$dir/native" pactl list short sources 2>/dev/null |
            grep -cE 'melvora_sine|melvora_null\.monitor')" = 2 ] && ports_ready "$dir"; then
      echo "unix:$dir/native"
      return 0
    fi
    sleep 0.1
  done
  echo "The sound server did not start; see the logs in $dir" >&2
  return 1
}

# disable_shm: yes (every block over the socket) or no (through shared memory).
start_pulseaudio() {
  local dir=$1 disable_shm=$2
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
}

stop() {
  local dir=$1 name pid
  for name in pulse wireplumber sine pipewire dbus; do
    [ -f "$dir/$name.pid" ] || continue
    pid=$(cat "$dir/$name.pid")
    # A test may have left it stopped (SIGSTOP): it must go on to end.
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    rm -f "$dir/$name.pid"
  done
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
    stop "$dir"
    rm -rf "$dir"
  ) </dev/null >/dev/null 2>&1 &
  status=0
  "$@" || status=$?
  stop "$dir"
  exit "$status"
  ;;
*) echo "start, stop or run" >&2; exit 2 ;;
esac
