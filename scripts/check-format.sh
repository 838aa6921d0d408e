#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format (.clang-format at the
# root) makes of it. Fix with: clang-format -i <file>
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format || ls /usr/bin/clang-format-* 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$format" ]; then
  echo "format: clang-format not found (install clang-format)" >&2
  exit 1
fi
git ls-files -z -- '*.cpp' '*.h' '*.cc' '*.hpp' | xargs -0 -r "$format" --dry-run --Werror
echo "format: every C++ file is formatted"
