#!/usr/bin/env bash
# Installs what is missing, builds the test build (sanitizers on), runs the fuzz targets for a
# bounded time and then every test. ctest's summary is the last thing printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

build=${ZR_TEST_BUILD:-$root/build/test}
jobs=${ZR_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZR_SANITIZE=ON -DZR_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"

# Fuzz targets: a separate clang build with libFuzzer. Each target runs for a bounded time on
# its own corpus (seeded from <folder>[/<sub>]/fuzz/corpus/<target>/ when present); a finding fails
# the script and leaves the input in the build's findings folder.
if [ "${ZR_FUZZ_SECONDS:-30}" != "0" ]; then
  fuzz_build=${ZR_FUZZ_BUILD:-$root/build/fuzz}
  fuzz_seconds=${ZR_FUZZ_SECONDS:-30}
  CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZR_FUZZ=ON -DZR_TESTS=OFF >/dev/null
  cmake --build "$fuzz_build" -j "$jobs" --target zr_fuzz_all
  mkdir -p "$fuzz_build/findings"
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan-fuzz.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  for target in "$fuzz_build"/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="$fuzz_build/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    for d in "$root"/*/fuzz/corpus/"$name" "$root"/*/*/fuzz/corpus/"$name"; do
      [ -d "$d" ] && seeds+=("$d")
    done
    echo "fuzz: $name for ${fuzz_seconds}s"
    "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=25 \
      -artifact_prefix="$fuzz_build/findings/$name-" "$corpus" "${seeds[@]}" \
      >"$fuzz_build/findings/$name.log" 2>&1 || {
      tail -n 60 "$fuzz_build/findings/$name.log" >&2
      echo "fuzz: $name found a fault (input in $fuzz_build/findings/)" >&2
      exit 1
    }
  done
fi

# The unit tests once more in a zone with daylight saving, so that a date-time rebuilt in local
# time (and lost in the skipped spring hour) shows.
(cd "$build" && TZ=Europe/Bucharest ctest --output-on-failure -j "$jobs" --timeout 600 -LE db)

# Live database tests get private servers on loopback; they stop when this script ends.
if [ -f scripts/dbservers.sh ]; then
  # shellcheck source=/dev/null
  source scripts/dbservers.sh
  zr_db_start "$build/dbservers"
  trap 'zr_db_stop' EXIT
fi

cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
