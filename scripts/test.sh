#!/usr/bin/env bash
# Builds the program and its tests, then runs all tests (PostgreSQL ones included).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEX_BUILD_TESTS=ON >/dev/null
cmake --build build
cd build
ctest --output-on-failure --no-tests=error --timeout 600 -j2
