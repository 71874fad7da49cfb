#!/usr/bin/env bash
# The scan road's benchmark: a factory-size demo database on a private PostgreSQL and a
# private MariaDB, then station 3 scanning windows through the core and, in the same run, the
# same statements sent directly; prints median and 99th percentile of one scan and the ratio.
#   bash scripts/bench-scan.sh [<release-build-dir>]
# Without a build folder it builds build/bench (release, no sanitizers). ZR_BENCH_SCANS sets
# the scans per side (1000); ZR_BENCH_SERVERS "PostgreSQL MySQL" (both) or one of them;
# ZR_BENCH_STATIONS the numbers of stations scanning at once ("1 8 16 32", empty: none),
# ZR_BENCH_STATION_SCANS the windows of each (500) and ZR_BENCH_STATION_SECONDS how long they
# scan them over and over (10, as long as pgbench's runs).
# Loading the factory takes a few minutes per server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench_name="bench-scan"
# shellcheck source=scripts/bench-common.sh
source "$root/scripts/bench-common.sh"
zr_bench_build "${1:-}" zr_schema zr_station_driver
schema=$build/tools/zr_schema
driver=$build/tools/zr_station_driver
zr_bench_need "$schema" "$driver"
scans=${ZR_BENCH_SCANS:-1000}
stations=${ZR_BENCH_STATIONS:-1 8 16 32}
station_scans=${ZR_BENCH_STATION_SCANS:-500}
station_seconds=${ZR_BENCH_STATION_SECONDS:-10}
zr_bench_start bench-scan

status=0
# shellcheck disable=SC2317 # run by zr_bench_each
one_server() {
  zr_bench_demo zr_bench
  if [ "$server" = PostgreSQL ] && command -v pgbench >/dev/null; then
    PGPASSWORD=$ZR_BENCH_PASSWORD psql -h "${!host_var}" -p "${!port_var}" -U "${!user_var}" -d "$ZR_TEST_PG_DB" \
      -qc "DROP DATABASE IF EXISTS zr_pgbench" -c "CREATE DATABASE zr_pgbench" >/dev/null
    PGPASSWORD=$ZR_BENCH_PASSWORD pgbench -h "${!host_var}" -p "${!port_var}" -U "${!user_var}" -i -q -s 10 \
      zr_pgbench >/dev/null 2>&1
  fi
  zr_bench_registry
  zr_bench_configure "$driver" zr_bench --station 3
  echo "== $server: $scans scans each side"
  "$driver" bench --badge OP1111 --scans "$scans" || status=1
  # Many stations at once, each on windows of its own; on PostgreSQL pgbench's simple-update
  # transaction at the same number of clients, for the ratio.
  for n in $stations; do
    echo "== $server: $n stations at once, $station_scans windows each for $station_seconds s"
    "$driver" bench-stations --badge OP1111 --stations "$n" --scans "$station_scans" \
      --seconds "$station_seconds" || status=1
    if [ "$server" = PostgreSQL ] && command -v pgbench >/dev/null; then
      PGPASSWORD=$ZR_BENCH_PASSWORD pgbench -h "${!host_var}" -p "${!port_var}" -U "${!user_var}" -N -n \
        -c "$n" -j "$n" -T "$station_seconds" zr_pgbench 2>&1 | grep -E '^(tps|latency average)' | sed 's/^/pgbench: /'
    fi
  done
}
zr_bench_each "PostgreSQL MySQL" one_server
exit $status
