#!/usr/bin/env bash
# Builds the core tests (no widgets) with the address and undefined-behaviour sanitizers in
# build-sanitize/ and runs them, PostgreSQL ones included. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEX_SANITIZE=ON \
  -DTARNEX_BUILD_TESTS=ON -DTARNEX_BUILD_BENCH=OFF >/dev/null
core_tests=(test_data)
cmake --build build-sanitize --target "${core_tests[@]}"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-sanitize
regex=$(printf '^%s(_postgresql)?$|' "${core_tests[@]}")
ctest --output-on-failure --no-tests=error --timeout 600 -j2 -R "${regex%|}"
