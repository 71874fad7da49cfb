#!/usr/bin/env bash
# The main job: installs what is missing, builds the programs (release, no sanitizers)
# and runs the demo when one is present. "run.sh web": after the demo, the web station runs
# on the demo database on loopback and prints its address (Ctrl+C stops it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
build=${ZR_RELEASE_BUILD:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZR_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
if [ "${1:-}" = "web" ]; then
  shift
  # The station demo's servers stop when it ends: only the web demo says where its servers are.
  if [ -f scripts/demo.sh ]; then
    ZR_DB_QUIET=1 bash scripts/demo.sh "$build" "$@"
  fi
  exec bash webstation/demo-web.sh "$build"
fi
if [ -f scripts/demo.sh ]; then
  exec bash scripts/demo.sh "$build" "$@"
fi
echo "Built into $build"
