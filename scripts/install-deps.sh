#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6sql6-sqlite libqt6sql6-psql libqt6svg6
  qt6-qpa-plugins qt6-translations-l10n
  libsodium-dev libfontconfig-dev libxlsxwriter-dev libfreexl-dev libzip-dev libzint-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev sqlite3 strace
  fonts-noto-cjk fonts-droid-fallback
  postgresql xvfb poppler-utils clang-format
  clang libfuzzer-14-dev libclang-rt-14-dev
  python3-xlwt
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
