#!/usr/bin/env bash
# The web watch's benchmark: a factory-size demo database on a private PostgreSQL and a private
# MariaDB, then one month's orders page with 20 final stations, asked over loopback HTTP from the
# real server and, alternating in the same run, the same rows from one hand-written statement.
#   bash webwatch/bench-watch.sh [<release-build-dir>]
# Without a build folder it builds build/bench (release, no sanitizers, benchmarks on; ZR_BENCH_JOBS
# compile jobs, all cores by default).
# ZR_BENCH_RUNS sets the measured runs per side (7); ZR_BENCH_MONTH the month (MM.YYYY, the last
# whole one); ZR_BENCH_SERVERS "PostgreSQL MySQL" (both) or one of them; ZR_BENCH_DB_ENV names the
# env.sh of servers already running, which are then neither started nor stopped. Loading the
# factory takes a few minutes per server.
# The settings all benchmark scripts take: scripts/bench-common.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench_name="bench-watch"
# shellcheck source=scripts/bench-common.sh
source "$root/scripts/bench-common.sh"
zr_bench_build "${1:-}" zr_schema zr_station_driver WebWatch_bench
driver=$build/tools/zr_station_driver
bench=$build/webwatch/WebWatch_bench
zr_bench_need "$build/tools/zr_schema" "$driver" "$bench"
runs=${ZR_BENCH_RUNS:-7}
month=${ZR_BENCH_MONTH:-$(date -d "$(date +%Y-%m-01) -1 month" +%m.%Y)}
# The demo users' passwords are stored under the installation's login key; a bench key of its own.
export ZR_LOGIN_KEY=${ZR_LOGIN_KEY:-BenchLoginKey012345} ZR_LOGIN_MARKER=${ZR_LOGIN_MARKER:-BENCH001}
zr_bench_start bench-watch

status=0
# shellcheck disable=SC2317 # run by zr_bench_each
one_server() {
  zr_bench_demo zr_bench_watch
  zr_bench_registry
  zr_bench_configure "$driver" zr_bench_watch
  echo "== $server: the orders page of $month, $runs runs each side"
  "$bench" --runs "$runs" --month "$month" || status=1
}
zr_bench_each "PostgreSQL MySQL" one_server
exit $status
