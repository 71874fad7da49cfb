#!/usr/bin/env bash
# The orders view's benchmark: a factory-size demo database on a private PostgreSQL and a
# private MariaDB, then the orders of this year with their progress at every final station,
# through the tracking summaries and, alternating in the same run, by one hand-written statement.
#   bash scripts/bench-summ.sh [<release-build-dir>]
# Without a build folder it builds build/bench (release, no sanitizers, benchmarks on).
# ZR_BENCH_RUNS sets the measured runs per side (7); ZR_BENCH_SERVERS "PostgreSQL MySQL" (both)
# or one of them; ZR_BENCH_DB_ENV names the env.sh of servers already running (and loaded),
# which are then neither started nor stopped. Loading the factory takes a few minutes per server.
# The settings all benchmark scripts take: scripts/bench-common.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench_name="bench-summ"
# shellcheck source=scripts/bench-common.sh
source "$root/scripts/bench-common.sh"
zr_bench_build "${1:-}" zr_schema zr_station_driver WathBaza_bench
driver=$build/tools/zr_station_driver
bench=$build/tracking/WathBaza_bench
zr_bench_need "$build/tools/zr_schema" "$driver" "$bench"
runs=${ZR_BENCH_RUNS:-7}
zr_bench_start bench-summ

status=0
# shellcheck disable=SC2317 # run by zr_bench_each
one_server() {
  zr_bench_demo zr_bench
  zr_bench_registry
  zr_bench_configure "$driver" zr_bench --station 3
  echo "== $server: the year's orders, $runs runs each side"
  "$bench" --runs "$runs" || status=1
}
zr_bench_each "PostgreSQL MySQL" one_server
exit $status
