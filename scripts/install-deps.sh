#!/usr/bin/env bash
# Installs the Debian packages Melvora needs to build, run, test and benchmark.
# This is the only place the package list lives. It asks apt only when something is missing.
#   scripts/install-deps.sh            what building, running and testing need
#   scripts/install-deps.sh package    that, and the tools that build and check the Debian
#                                      package (scripts/package-deb.sh)
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake pkg-config ninja-build
  # user interface
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # Portuguese texts for Qt's standard dialog buttons
  qt6-translations-l10n
  # playback engine
  libmpv-dev
  # sound server client, and the servers for the tests: PulseAudio, and PipeWire with its
  # PulseAudio-compatible server and session manager
  libpulse-dev pulseaudio pulseaudio-utils
  pipewire pipewire-pulse wireplumber
  # conversion and codecs
  libavcodec-dev libavformat-dev libswresample-dev libavutil-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  libsndfile1-dev
  libfftw3-dev
  # clang and its libFuzzer runtime for the fuzz targets (scripts/fuzz.sh)
  clang libclang-rt-dev
  # command-line programs the benchmarks and fixture makers compare against
  sox mpv ffmpeg
  # the layer check of the source tree (scripts/check-layers.py)
  python3
  # the program's icon drawn as SVG at build time; the desktop entry's checker
  qt6-svg-dev desktop-file-utils
  # a private session bus for the media-keys tests, and real clients of it (gdbus, playerctl)
  dbus-daemon dbus-bin libglib2.0-bin playerctl
  # a real display for the smoke test and screenshots
  xvfb xauth
  # fonts metric-compatible with Times New Roman, Courier New, Arial/MS Sans Serif, Tahoma
  fonts-liberation fonts-dejavu-core
  # a window manager on the virtual display, for the tests of decorations and placement
  openbox x11-utils
  # the Debian package's dependencies (dpkg-shlibdeps) and its metainfo checker
  dpkg-dev appstream
)

# The package checker is large and only the package script and its test use it.
if [ "${1:-}" = "package" ]; then
  PACKAGES+=(lintian)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
