#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite twice: a normal
# build with warnings as errors, then an AddressSanitizer + UndefinedBehaviorSanitizer build.
# Then, when clang is installed, each fuzz target runs briefly under libFuzzer (scripts/fuzz.sh).
# Capture tests need a PulseAudio server; when PULSE_SERVER names none, a private one is
# started for the run and stopped at the end. The programs that use a real sound server (label
# real_server) each start a private one of their own, and run a second time on PipeWire
# (MELVORA_SOUND_SERVER=pipewire) when pipewire-pulse is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

own_pulse=""
if [ -z "${PULSE_SERVER:-}" ] || ! pactl info >/dev/null 2>&1; then
  own_pulse=$(mktemp -d /tmp/melvora-pulse.XXXXXX)
  PULSE_SERVER=$("$root/scripts/pulse-test-server.sh" start "$own_pulse")
  export PULSE_SERVER
fi
cleanup() { [ -n "$own_pulse" ] && "$root/scripts/pulse-test-server.sh" stop "$own_pulse"; return 0; }
trap cleanup EXIT
# The capture tests that need the real server fail instead of skipping when it is absent.
export MELVORA_REQUIRE_PULSE=1
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)

"$root/scripts/build.sh" "$root/build" -DMELVORA_WERROR=ON -DMELVORA_SANITIZE=OFF -DMELVORA_BENCH=ON \
  -DMELVORA_TESTS=ON
# The layers: no folder includes one above it, the link graph has no cycle, and dsp, the WAV
# writer and the compression manager stay clear of Qt (Widgets).
mkdir -p "$root/build/layers"
cmake --graphviz="$root/build/layers/targets.dot" "$root/build" >/dev/null
python3 "$root/scripts/check-layers.py" --graph "$root/build/layers/targets.dot"
(cd "$root/build" && ctest --output-on-failure -j"$jobs")
pipewire_leg() {
  if command -v pipewire-pulse >/dev/null && command -v wireplumber >/dev/null; then
    # pulseaudio_modules: tests that load PulseAudio's own test modules, absent from pipewire-pulse.
    # sine_purity: tests of every sample of the sine source, which sox feeds through a pipe on
    # PipeWire: they run alone, after the others, so that nothing starves sox.
    (cd "$1" && MELVORA_SOUND_SERVER=pipewire ctest -L real_server -LE 'pulseaudio_modules|sine_purity' \
                 --output-on-failure -j"$jobs")
    (cd "$1" && MELVORA_SOUND_SERVER=pipewire ctest -L real_server -L sine_purity --output-on-failure)
  fi
}
pipewire_leg "$root/build"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/support/ubsan.supp"
"$root/scripts/build.sh" "$root/build-asan" -DMELVORA_WERROR=ON -DMELVORA_SANITIZE=ON -DMELVORA_BENCH=OFF -DMELVORA_TESTS=ON \
  -DCMAKE_BUILD_TYPE=Debug
(cd "$root/build-asan" && ctest --output-on-failure -j"$jobs")
pipewire_leg "$root/build-asan"

# The fuzz targets under libFuzzer, each for a fixed number of runs, in a clang build of only
# what they link. Without clang they still ran above, over their seeds, as ordinary tests.
if command -v clang++ >/dev/null; then
  "$root/scripts/fuzz.sh" --ci
fi
