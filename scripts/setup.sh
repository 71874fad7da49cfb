#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on Debian 12. Safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-psql libqt6sql6-mysql libqt6sql6-odbc
  qt6-serialport-dev qt6-svg-dev qt6-multimedia-dev libqt6opengl6-dev
  unixodbc-dev tdsodbc
  postgresql postgresql-client mariadb-server mariadb-client
  zlib1g-dev libjpeg62-turbo-dev libpcre2-dev libminizip-dev libxlsxwriter-dev python3-openpyxl
  libzxing-dev libemf2svg-dev libcpp-httplib-dev
  fonts-dejavu-core fontconfig xvfb poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The distribution starts its own database servers on install; the tests start private ones.
for svc in postgresql mariadb; do
  if command -v systemctl >/dev/null 2>&1 && systemctl is-active --quiet "$svc" 2>/dev/null; then
    :
  fi
done
echo "setup: all packages present"
