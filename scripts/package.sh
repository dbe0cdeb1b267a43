#!/usr/bin/env bash
# Builds the game's Debian package (build/package/merge-duel_VERSION_ARCH.deb) from a release build.
# With --check, also installs it into a temporary root and tests the installed game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build=build/package
# Debian's hardening flags (fortified calls, stack protector, read-only relocations bound at start).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DMD_BUILD_TESTS=OFF -DMD_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS) -Wl,-z,now" >/dev/null
cmake --build "$build"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/*.deb)
echo "package: $deb"
if [ "${1:-}" = "--check" ]; then
  ./scripts/check_package.sh "$deb"
fi
