#!/usr/bin/env bash
# Builds the release benchmarks and runs them; extra arguments go to Google Benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target md_bench
exec ./build/release/md_bench "$@"
