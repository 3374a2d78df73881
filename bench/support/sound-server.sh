# Sourced by the bench/<subsystem>/run-*.sh scripts that measure against the sound server,
# after bench-program.sh (it uses root).
#   bench_need COMMAND ...     ends the caller with status 2 when one of the commands is missing
#   bench_server_start DIR     uses the server in PULSE_SERVER when one answers; otherwise starts
#                              the private test server (scripts/pulse-test-server.sh) in DIR for
#                              the run and exports its PULSE_SERVER
#   bench_server_stop          stops that private server, if one was started (call it from the
#                              caller's EXIT trap, before DIR is removed)
#   bench_need_null_sink       ends the caller with status 2 when the server has no melvora_null
bench_server_dir=""
bench_need() {
  local c
  for c in "$@"; do
    command -v "$c" >/dev/null || { echo "$c is not installed" >&2; exit 2; }
  done
}
bench_server_start() {
  if pactl info >/dev/null 2>&1; then
    return 0
  fi
  PULSE_SERVER=$("$root/scripts/pulse-test-server.sh" start "$1")
  export PULSE_SERVER
  bench_server_dir=$1
}
bench_server_stop() {
  if [ -n "$bench_server_dir" ]; then
    "$root/scripts/pulse-test-server.sh" stop "$bench_server_dir" || true
  fi
  bench_server_dir=""
}
bench_need_null_sink() {
  pactl list short sinks | grep -q melvora_null || { echo "the server has no melvora_null sink" >&2; exit 2; }
}
