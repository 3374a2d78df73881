#!/usr/bin/env bash
# Builds the Debian package of Melvora and checks it.
#   scripts/package-deb.sh [BUILD_FOLDER]      (default: build-deb)
# Writes dist/melvora_<version>_<architecture>.deb, its dependencies computed from the program
# by dpkg-shlibdeps, built with the hardening flags Debian's own packages use. Then shows its
# control fields and files, and fails when lintian reports an error or a warning or when the
# AppStream metainfo does not validate. Install it with: sudo apt install ./dist/melvora_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-deb}
dist=$root/dist

"$root/scripts/install-deps.sh" package

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS" CFLAGS="$CFLAGS $CPPFLAGS"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMELVORA_TESTS=OFF -DMELVORA_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)"
mkdir -p "$dist"
(cd "$build" && cpack -G DEB -B "$dist" >/dev/null)
rm -rf "$dist/_CPack_Packages"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=$dist/melvora_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no package at $deb" >&2; exit 1; }

dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
lintian --fail-on error,warning "$deb"
meta=$(mktemp -d)
trap 'rm -rf "$meta"' EXIT
dpkg-deb -x "$deb" "$meta"
appstreamcli validate --no-net "$meta"/usr/share/metainfo/*.metainfo.xml
echo "Built $deb"
echo "Install it with: sudo apt install $deb"
