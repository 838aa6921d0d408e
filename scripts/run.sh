#!/usr/bin/env bash
# Builds the program and starts it on the embedded database (data folder: $1 or the default).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEX_BUILD_TESTS=OFF >/dev/null
cmake --build build --target tarnex
if [ $# -gt 0 ]; then exec build/tarnex --data-dir "$1"; else exec build/tarnex; fi
