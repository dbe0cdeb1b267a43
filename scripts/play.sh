#!/usr/bin/env bash
# Builds the game (release) and starts it; extra arguments go to merge-duel (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/merge-duel "$@"
