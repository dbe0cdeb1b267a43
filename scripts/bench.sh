#!/usr/bin/env bash
# Builds the release benchmarks and prints one table: each figure's median, worst, budget and
# whether it is met. Arguments go to Google Benchmark (e.g. --benchmark_filter=Fig_Fight for some
# of the figures); --raw prints Google Benchmark's own report of every benchmark instead.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target md_bench >/dev/null
if [[ "${1:-}" == "--raw" ]]; then
  shift
  exec ./build/release/md_bench "$@"
fi
exec ./build/release/md_bench --table "$@"
