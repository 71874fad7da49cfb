#!/usr/bin/env bash
# The scan road's benchmark: a factory-size demo database on a private PostgreSQL and a
# private MariaDB, then station 3 scanning windows through the core and, in the same run, the
# same statements sent directly; prints median and 99th percentile of one scan and the ratio.
#   bash scripts/bench-scan.sh [<release-build-dir>]
# Without a build folder it builds build/bench (release, no sanitizers). ZR_BENCH_SCANS sets
# the scans per side (1000); ZR_BENCH_SERVERS "PostgreSQL MySQL" (both) or one of them;
# ZR_BENCH_STATIONS the numbers of stations scanning at once ("1 8 16 32", empty: none) and
# ZR_BENCH_STATION_SCANS the scans of each (100).
# Loading the factory takes a few minutes per server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 1 ]; then
  build=$(cd "$1" && pwd)
else
  bash "$root/scripts/setup.sh"
  build=${ZR_BENCH_BUILD:-$root/build/bench}
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZR_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target zr_schema zr_station_driver
fi
schema=$build/tools/zr_schema
driver=$build/tools/zr_station_driver
for exe in "$schema" "$driver"; do
  if [ ! -x "$exe" ]; then
    echo "bench-scan: $exe is missing" >&2
    exit 1
  fi
done
work=${ZR_BENCH_DIR:-$build/bench-scan}
mkdir -p "$work"
work=$(cd "$work" && pwd)
export TZ=${TZ:-:/etc/localtime}
scans=${ZR_BENCH_SCANS:-1000}
servers=${ZR_BENCH_SERVERS:-PostgreSQL MySQL}
stations=${ZR_BENCH_STATIONS:-1 8 16 32}
station_scans=${ZR_BENCH_STATION_SCANS:-100}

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
      echo "bench-scan: unknown server $server" >&2
      exit 2
      ;;
  esac
  host_var=ZR_TEST_${p}_HOST port_var=ZR_TEST_${p}_PORT user_var=ZR_TEST_${p}_USER
  export ZR_BENCH_PASSWORD
  pw_var=ZR_TEST_${p}_PASSWORD
  ZR_BENCH_PASSWORD=${!pw_var}
  echo "== $server: factory-size demo database"
  start=$(date +%s)
  "$schema" create --server "$server" --host "${!host_var}" --port "${!port_var}" --user "${!user_var}" \
    --password-env ZR_BENCH_PASSWORD --database zr_bench --demo factory | tail -n 1
  echo "loaded in $(($(date +%s) - start)) s"
  if [ "$server" = PostgreSQL ] && command -v pgbench >/dev/null; then
    PGPASSWORD=$ZR_BENCH_PASSWORD psql -h "${!host_var}" -p "${!port_var}" -U "${!user_var}" -d "$ZR_TEST_PG_DB" \
      -qc "DROP DATABASE IF EXISTS zr_pgbench" -c "CREATE DATABASE zr_pgbench" >/dev/null
    PGPASSWORD=$ZR_BENCH_PASSWORD pgbench -h "${!host_var}" -p "${!port_var}" -U "${!user_var}" -i -q -s 10 \
      zr_pgbench >/dev/null 2>&1
  fi
  export ZR_REGISTRY_ROOT=$work/registry-$p
  rm -rf "$ZR_REGISTRY_ROOT"
  "$driver" configure --server "$server" --host "${!host_var}" --port "${!port_var}" --user "${!user_var}" \
    --password-env ZR_BENCH_PASSWORD --database zr_bench --station 3
  echo "== $server: $scans scans each side"
  "$driver" bench --badge OP1111 --scans "$scans" || status=1
  # Many stations at once, each on windows of its own; on PostgreSQL pgbench's simple-update
  # transaction at the same number of clients, for the ratio.
  for n in $stations; do
    echo "== $server: $n stations at once, $station_scans scans each"
    "$driver" bench-stations --badge OP1111 --stations "$n" --scans "$station_scans" || status=1
    if [ "$server" = PostgreSQL ] && command -v pgbench >/dev/null; then
      PGPASSWORD=$ZR_BENCH_PASSWORD pgbench -h "${!host_var}" -p "${!port_var}" -U "${!user_var}" -N -n \
        -c "$n" -j "$n" -T 10 zr_pgbench 2>&1 | grep -E '^(tps|latency average)' | sed 's/^/pgbench: /'
    fi
  done
done
exit $status
