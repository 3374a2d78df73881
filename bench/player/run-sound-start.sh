#!/usr/bin/env bash
# The first sound of a double-clicked entry at the sound server, the player beside
# `mpv --ao=pulse` on the same file, in two sessions: one with a runtime folder
# (XDG_RUNTIME_DIR) and one reached only through PULSE_SERVER, without it (a session started by
# hand, or under sudo). Needs a PulseAudio server in PULSE_SERVER; starts a private one when none
# is given. Fails when the player's slowest start is above 0.25 s in either session.
#
#   bench/player/run-sound-start.sh [BUILD_DIR]     (default: build)
set -euo pipefail
. "$(dirname "$0")/../support/bench-program.sh" bench/player/sound_start_bench "$@"

work=$(mktemp -d /tmp/melvora-bench.XXXXXX)
cleanup() {
  [ -n "${own_server:-}" ] && "$root/scripts/pulse-test-server.sh" stop "$work/pulse"
  rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${PULSE_SERVER:-}" ]; then
  PULSE_SERVER=$("$root/scripts/pulse-test-server.sh" start "$work/pulse")
  own_server=1
fi
export PULSE_SERVER
file=$root/tests/fixtures/media/tone.wav
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"

status=0
for session in with without; do
  echo "== $session XDG_RUNTIME_DIR"
  if [ $session = with ]; then
    out=$(XDG_RUNTIME_DIR=$work/runtime "$bench" "$file" 2>"$work/stderr")
  else
    out=$(env -u XDG_RUNTIME_DIR "$bench" "$file" 2>"$work/stderr")
  fi
  echo "$out"
  # Anything the player's engine printed (the command line's output is discarded).
  if [ -s "$work/stderr" ]; then echo "printed:"; cat "$work/stderr"; status=1; fi
  max=$(sed -n 's/^player .*max_s=\([0-9.]*\).*/\1/p' <<<"$out")
  python3 -c "import sys; sys.exit(0 if 0 <= float('$max') <= 0.25 else 1)" || status=1
done
exit $status
