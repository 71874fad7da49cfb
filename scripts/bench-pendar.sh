#!/usr/bin/env bash
# The mobile server's benchmark: a factory-size demo database on a private PostgreSQL and a
# private MariaDB, then 50 scanners at once on loopback, each logging in and recording the
# locations of windows of its own; prints calls per second and p50/p99 of one call. Then the
# delivery soak: 50 devices on two dispositions load the same 500 windows in rounds for 60 s;
# it fails when a window is lost or loaded twice (ZR_SOAK_DEVICES, ZR_SOAK_ITEMS, ZR_SOAK_SECONDS).
#   bash scripts/bench-pendar.sh [<release-build-dir>]
# Without a build folder it builds build/bench (release, no sanitizers). ZR_BENCH_DEVICES (50),
# ZR_BENCH_WINDOWS (40 per device), ZR_BENCH_SERVERS "PostgreSQL MySQL" (both) or one of them.
# The settings all benchmark scripts take: scripts/bench-common.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench_name="bench-pendar"
# shellcheck source=scripts/bench-common.sh
source "$root/scripts/bench-common.sh"
zr_bench_build "${1:-}" zr_schema PendarSrv_bench LivrareSoak_bench
bench=$build/mobileserver/PendarSrv_bench
soak=$build/mobileserver/LivrareSoak_bench
zr_bench_need "$build/tools/zr_schema" "$bench" "$soak"
zr_bench_start bench-pendar

status=0
# shellcheck disable=SC2317 # run by zr_bench_each
one_server() {
  zr_bench_demo zr_bench
  ZR_BENCH_SERVER=$server ZR_BENCH_DATABASE=zr_bench "$bench" || status=1
  ZR_BENCH_SERVER=$server ZR_BENCH_DATABASE=zr_bench "$soak" || status=1
}
zr_bench_each "PostgreSQL MySQL" one_server
exit $status
