# Sourced by the bench/<subsystem>/run-*.sh scripts, after `set -euo pipefail`, as
#   . "$(dirname "$0")/../support/bench-program.sh" bench/<subsystem>/<program> "$@"
# Sets root (the source tree), build (the caller's first argument, default build) and bench
# (the program in that build), and ends the caller with status 2 when the program is not built.
# Defines bench_work, below.
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=$1
shift
build=${1:-$root/build}
bench=$build/$bench
[ -x "$bench" ] || { echo "no $bench: build with -DMELVORA_BENCH=ON first" >&2; exit 2; }

# bench_work NAME   makes the run's scratch folder, work (/tmp/melvora-NAME.XXXXXX), and sets the
#                   EXIT trap: the caller's bench_cleanup first when it defines one (its own
#                   processes), then the private display and sound server that display.sh and
#                   sound-server.sh started end, then the folder goes.
bench_work() {
  work=$(mktemp -d "/tmp/melvora-$1.XXXXXX")
  trap bench_work_end EXIT
}
bench_work_end() {
  if declare -F bench_cleanup >/dev/null; then bench_cleanup; fi
  if declare -F bench_display_stop >/dev/null; then bench_display_stop; fi
  if declare -F bench_server_stop >/dev/null; then bench_server_stop; fi
  rm -rf "$work"
}
