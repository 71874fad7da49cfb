#!/usr/bin/env bash
# Installs what is missing, builds the test build (sanitizers on) and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

build=${ZR_TEST_BUILD:-$root/build/test}
jobs=${ZR_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZR_SANITIZE=ON -DZR_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"

# Live database tests get private servers on loopback; they stop when this script ends.
if [ -x scripts/dbservers.sh ] || [ -f scripts/dbservers.sh ]; then
  # shellcheck source=/dev/null
  source scripts/dbservers.sh
  zr_db_start "$build/dbservers"
  trap 'zr_db_stop' EXIT
fi

cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
