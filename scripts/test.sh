#!/usr/bin/env bash
# Builds everything with sanitizers and warnings as errors, runs every test, then builds the Debian
# package and checks it installed.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test -j "$(nproc)"
# The Debian package: built from a release build, installed into a temporary root and started.
./scripts/package.sh --check
