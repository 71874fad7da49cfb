#!/usr/bin/env bash
# The mobile server's benchmark: a factory-size demo database on a private PostgreSQL and a
# private MariaDB, then 50 scanners at once on loopback, each logging in and recording the
# locations of windows of its own; prints calls per second and p50/p99 of one call.
#   bash scripts/bench-pendar.sh [<release-build-dir>]
# Without a build folder it builds build/bench (release, no sanitizers). ZR_BENCH_DEVICES (50),
# ZR_BENCH_WINDOWS (40 per device), ZR_BENCH_SERVERS "PostgreSQL MySQL" (both) or one of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 1 ]; then
  build=$(cd "$1" && pwd)
else
  bash "$root/scripts/setup.sh"
  build=${ZR_BENCH_BUILD:-$root/build/bench}
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZR_TESTS=OFF -DZR_BENCHMARKS=ON >/dev/null
  cmake --build "$build" -j "$(nproc)" --target zr_schema PendarSrv_bench
fi
schema=$build/tools/zr_schema
bench=$build/mobileserver/PendarSrv_bench
for exe in "$schema" "$bench"; do
  if [ ! -x "$exe" ]; then
    echo "bench-pendar: $exe is missing" >&2
    exit 1
  fi
done
work=${ZR_BENCH_DIR:-$build/bench-pendar}
mkdir -p "$work"
work=$(cd "$work" && pwd)
export TZ=${TZ:-:/etc/localtime}
servers=${ZR_BENCH_SERVERS:-PostgreSQL MySQL}

# shellcheck source=scripts/dbservers.sh
source "$root/scripts/dbservers.sh"
trap zr_db_stop EXIT
zr_db_start "$work/db"

status=0
for server in $servers; do
  case $server in
    PostgreSQL) p=PG ;;
    MySQL) p=MY ;;
    *)
      echo "bench-pendar: unknown server $server" >&2
      exit 2
      ;;
  esac
  host_var=ZR_TEST_${p}_HOST port_var=ZR_TEST_${p}_PORT user_var=ZR_TEST_${p}_USER pw_var=ZR_TEST_${p}_PASSWORD
  export ZR_BENCH_PASSWORD=${!pw_var}
  echo "== $server: factory-size demo database"
  start=$(date +%s)
  "$schema" create --server "$server" --host "${!host_var}" --port "${!port_var}" --user "${!user_var}" \
    --password-env ZR_BENCH_PASSWORD --database zr_bench --demo factory | tail -n 1
  echo "loaded in $(($(date +%s) - start)) s"
  ZR_BENCH_SERVER=$server ZR_BENCH_DATABASE=zr_bench "$bench" || status=1
done
exit $status
