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
  libzxing-dev libemf2svg-dev libcpp-httplib-dev openssl libboost-dev libssl-dev libpq-dev
  fonts-dejavu-core fontconfig xvfb chromium poppler-utils
)
# node and npm come with the machine's nodejs package; Debian's own npm package conflicts with
# it, so they are installed only when missing.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  PACKAGES+=(nodejs npm)
fi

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
# The browser side's npm packages (grids, the browser driver of the tests) go into build/node
# (ZR_NPM_PREFIX moves them), from the committed lock file; the builds serve them from there.
root=$(cd "$(dirname "$0")/.." && pwd)
npm_prefix=${ZR_NPM_PREFIX:-$root/build/node}
if ! cmp -s "$root/webkit/package-lock.json" "$npm_prefix/package-lock.json" ||
   [ ! -d "$npm_prefix/node_modules/tabulator-tables" ]; then
  mkdir -p "$npm_prefix"
  cp "$root/webkit/package.json" "$root/webkit/package-lock.json" "$npm_prefix/"
  (cd "$npm_prefix" && npm ci --no-audit --no-fund --loglevel=error)
fi
echo "setup: all packages present"
