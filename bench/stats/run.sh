#!/usr/bin/env bash
# Statistics benchmark: fills (once) a data folder with 200,000 notes and 1,000,000 lines,
# then runs every case in a fresh process. Usage: bash bench/stats/run.sh [build-dir]
set -euo pipefail
build=${1:-build}
dir=${BENCH_DIR:-/tmp/tarnex-bench}/stats
mkdir -p "$dir"
bin="$build/bench/stats/bench_stats"
"$bin" "$dir" fill
for c in delivery sale paint export; do
  "$bin" "$dir" "$c" 2>/dev/null
done
