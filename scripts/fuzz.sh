#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer for as long as asked (default 60 s), in the clang build
# folder build-fuzz (made and brought up to date here; only the fuzz targets are built).
#   scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]
#   scripts/fuzz.sh --ci    each target for its fixed number of runs (CI)
# Targets: media_command, playlist, wave_format, effects. New inputs that reach new code are
# kept in build-fuzz/corpus/TARGET (the seeds in tests/fuzz/corpus stay as they are); a
# failing input is written to build-fuzz/findings/TARGET/ and the script fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${MELVORA_FUZZ_DIR:-$root/build-fuzz}
targets=(media_command playlist wave_format effects)
# Runs per target in CI: about five seconds each on one core of the CI machine.
declare -A ci_runs=([media_command]=20000 [playlist]=12000 [wave_format]=8000 [effects]=5000)

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is not installed (scripts/install-deps.sh)" >&2; exit 1; }

build() {
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DMELVORA_FUZZ=ON -DMELVORA_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  local names=()
  for t in "$@"; do names+=("fuzz_$t"); done
  cmake --build "$dir" -j"${MELVORA_FUZZ_JOBS:-$(nproc)}" --target "${names[@]}" >/dev/null
}

run() {  # run TARGET libFuzzer-options...
  local t=$1; shift
  local work=$dir/corpus/$t findings=$dir/findings/$t
  mkdir -p "$work" "$findings"
  # detect_leaks stays on; the sound and display libraries are not loaded by these programs.
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:abort_on_error=0" \
  LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/support/ubsan.supp" \
    "$dir/tests/fuzz/fuzz_$t" -artifact_prefix="$findings/" -max_len=8192 -print_final_stats=1 \
      "$@" "$work" "$root/tests/fuzz/corpus/$t"
}

if [ "${1:-}" = "--ci" ]; then
  build "${targets[@]}"
  for t in "${targets[@]}"; do
    echo "== fuzz $t: ${ci_runs[$t]} runs"
    rm -rf "$dir/corpus/$t"
    log=$dir/findings/$t.log
    mkdir -p "$dir/findings"
    status=0
    run "$t" -runs="${ci_runs[$t]}" >"$log" 2>&1 || status=$?
    grep -E "^INFO: Seed|DONE|^stat::(number_of_executed_units|average_exec_per_sec)" "$log" || true
    if [ "$status" -ne 0 ]; then
      tail -n 60 "$log" >&2
      echo "fuzz $t failed; the input is in $dir/findings/$t, the whole output in $log" >&2
      exit 1
    fi
  done
  exit 0
fi

t=${1:?"usage: $0 TARGET [SECONDS] [libFuzzer options...] | --ci"}
[[ " ${targets[*]} " == *" $t "* ]] || { echo "unknown target $t (${targets[*]})" >&2; exit 2; }
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
build "$t"
run "$t" -max_total_time="$seconds" "$@"
