# Sourced by the bench/<subsystem>/run-*.sh scripts, after `set -euo pipefail`, as
#   . "$(dirname "$0")/../support/bench-program.sh" bench/<subsystem>/<program> "$@"
# Sets root (the source tree), build (the caller's first argument, default build) and bench
# (the program in that build), and ends the caller with status 2 when the program is not built.
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=$1
shift
build=${1:-$root/build}
bench=$build/$bench
[ -x "$bench" ] || { echo "no $bench: build with -DMELVORA_BENCH=ON first" >&2; exit 2; }
