#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (address and undefined-behaviour sanitizers)
# and runs each for a bounded time, seeded with its seed and regression folders. A crash, a
# sanitizer report or a hang fails; the input is left in build-fuzz/crashes/NAME/ and
# belongs in fuzz/regressions/NAME/ once fixed. Without clang nothing is run.
#   FUZZ_SECONDS=30 (per target)  FUZZ_ONLY=name (one target)
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not installed, fuzzing skipped"
  exit 0
fi
seconds=${FUZZ_SECONDS:-30}
build=build-fuzz
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja "${launcher[@]}" >/dev/null
cmake --build "$build" -j2
status=0
while IFS=$'\t' read -r name seeds; do
  [ -n "$name" ] || continue
  [ -z "${FUZZ_ONLY:-}" ] || [ "$FUZZ_ONLY" = "$name" ] || continue
  corpus="$build/corpus/$name"
  crashes="$build/crashes/$name"
  mkdir -p "$corpus" "$crashes"
  dirs=()
  IFS=: read -ra listed <<< "$seeds"
  for d in "${listed[@]}"; do [ -d "$d" ] && dirs+=("$d"); done
  echo "fuzz: $name for ${seconds} s"
  # Qt's font caches live until exit; leaks are not what this looks for.
  if ! ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
      "$build/fuzz_$name" "$corpus" "${dirs[@]}" -max_total_time="$seconds" -timeout=30 \
      -rss_limit_mb=2560 -artifact_prefix="$crashes/" -print_final_stats=1 2>"$build/$name.log"; then
    tail -n 60 "$build/$name.log"
    echo "fuzz: $name failed; the input is in $crashes/"
    status=1
  else
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)" "$build/$name.log" || true
  fi
done < "$build/targets.txt"
exit $status
