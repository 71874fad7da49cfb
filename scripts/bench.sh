#!/usr/bin/env bash
# Builds the benchmarks (release, no sanitizers) and runs them; not part of the test run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
build=${ZR_BENCH_BUILD:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZR_TESTS=OFF -DZR_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
status=0
while IFS= read -r exe; do
  echo "== $(basename "$exe")"
  "$exe" "$@" || status=1
done < <(find "$build" -type f -name '*_bench' -perm -u+x | sort)
exit $status
