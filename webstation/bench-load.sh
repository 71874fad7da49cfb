#!/usr/bin/env bash
# The web station under load: a factory-size demo database on a private server, then 50
# browser sessions on loopback and 50 headless stations, each scanning windows of its own.
#   bash webstation/bench-load.sh [<release-build-dir>]
# ZR_BENCH_SERVERS "PostgreSQL MySQL" (default PostgreSQL), ZR_BENCH_SESSIONS (50),
# ZR_BENCH_SCANS per station (40); then one station alone, 200 scans. Loading the factory takes a few minutes per server.
# The settings all benchmark scripts take: scripts/bench-common.sh (here 4 compile jobs by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench_name="bench-load"
# shellcheck source=scripts/bench-common.sh
source "$root/scripts/bench-common.sh"
ZR_BENCH_JOBS=${ZR_BENCH_JOBS:-4}
zr_bench_build "${1:-}" zr_schema zr_station_driver webstation_load_bench ZROrvell_ClientSrv
srv=$build/webstation/app/ZROrvell_ClientSrv
driver=$build/tools/zr_station_driver
bench=$build/webstation/webstation_load_bench
zr_bench_need "$build/tools/zr_schema" "$srv" "$driver" "$bench"
zr_bench_start bench-load

# shellcheck disable=SC2317 # run by zr_bench_each
one_server() {
  export ZR_BENCH_SERVER=$server ZR_BENCH_HOST=${!host_var} ZR_BENCH_PORT=${!port_var}
  export ZR_BENCH_USER=${!user_var} ZR_BENCH_DB=zr_bench_web
  zr_bench_demo zr_bench_web
  zr_bench_registry
  zr_bench_configure "$srv" zr_bench_web
  zr_bench_configure "$driver" zr_bench_web --station 2
  # 50 stations at once, then one alone on windows the first run left.
  ZR_BENCH_OFFSET=0 "$bench"
  local left=$((${ZR_BENCH_SESSIONS:-50} * ${ZR_BENCH_SCANS:-40} * 2))
  ZR_BENCH_OFFSET=$left ZR_BENCH_SESSIONS=1 ZR_BENCH_SCANS=200 "$bench"
}
zr_bench_each PostgreSQL one_server
