#!/usr/bin/env bash
# Builds everything with sanitizers and warnings as errors, runs every test, does both again with
# clang, builds the Debian package and checks it installed, then plays the browser build.
# With --tsan, instead builds with ThreadSanitizer and runs every test there (races between threads).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
if [ "${1:-}" = "--tsan" ]; then
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan
  # Each process that finds a race writes its report to build/tsan/race.PID (a game started by a
  # test too, whose own output the test does not show): shown here when a test fails.
  rm -f build/tsan/race.*
  if ! ctest --preset tsan -j "$(nproc)"; then
    for report in build/tsan/race.*; do
      [ -f "$report" ] && { echo "== $report"; cat "$report"; }
    done
    exit 1
  fi
  exit 0
fi
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test -j "$(nproc)"
# The same with clang (no sanitizers), so the code keeps building warning-free with both compilers.
cmake --preset clang >/dev/null
cmake --build --preset clang
ctest --preset clang -j "$(nproc)"
# The Debian package: built from a release build, installed into a temporary root and started.
./scripts/package.sh --check
# The browser build, played by touch in headless Chromium: a purchase, a merge, a fight and the save
# across a restart (web.sh installs its toolchain, Chromium and the test's npm packages when missing).
./scripts/web.sh --test
