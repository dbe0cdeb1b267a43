#!/usr/bin/env bash
# Builds the release benchmarks and prints one table: each figure's median, worst, budget and
# whether it is met. Arguments go to Google Benchmark (e.g. --benchmark_filter=Fig_Fight for some
# of the figures); --raw prints Google Benchmark's own report of every benchmark instead.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target md_bench >/dev/null
# The window figures run on a virtual display of their own (Xvfb, Mesa's GL): the same on every
# machine, and no window opens on the desktop of whoever runs this.
display=(xvfb-run -a -s "-screen 0 1280x2048x24")
if [[ "${1:-}" == "--raw" ]]; then
  shift
  exec "${display[@]}" ./build/release/md_bench "$@"
fi
exec "${display[@]}" ./build/release/md_bench --table "$@"
