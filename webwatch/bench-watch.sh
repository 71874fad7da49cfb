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
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 1 ]; then
  build=$(cd "$1" && pwd)
else
  bash "$root/scripts/setup.sh"
  build=${ZR_BENCH_BUILD:-$root/build/bench}
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZR_TESTS=OFF -DZR_BENCHMARKS=ON >/dev/null
  cmake --build "$build" -j "${ZR_BENCH_JOBS:-$(nproc)}" --target zr_schema zr_station_driver WebWatch_bench
fi
schema=$build/tools/zr_schema
driver=$build/tools/zr_station_driver
bench=$build/webwatch/WebWatch_bench
for exe in "$schema" "$driver" "$bench"; do
  if [ ! -x "$exe" ]; then
    echo "bench-watch: $exe is missing" >&2
    exit 1
  fi
done
work=${ZR_BENCH_DIR:-$build/bench-watch}
mkdir -p "$work"
work=$(cd "$work" && pwd)
export TZ=${TZ:-:/etc/localtime}
runs=${ZR_BENCH_RUNS:-7}
month=${ZR_BENCH_MONTH:-$(date -d "$(date +%Y-%m-01) -1 month" +%m.%Y)}
servers=${ZR_BENCH_SERVERS:-PostgreSQL MySQL}
# The demo users' passwords are stored under the installation's login key; a bench key of its own.
export ZR_LOGIN_KEY=${ZR_LOGIN_KEY:-BenchLoginKey012345} ZR_LOGIN_MARKER=${ZR_LOGIN_MARKER:-BENCH001}

# shellcheck source=scripts/dbservers.sh
source "$root/scripts/dbservers.sh"
if [ -n "${ZR_BENCH_DB_ENV:-}" ]; then
  # shellcheck disable=SC1090
  source "$ZR_BENCH_DB_ENV"
else
  trap zr_db_stop EXIT
  zr_db_start "$work/db"
fi

status=0
for server in $servers; do
  case $server in
    PostgreSQL) p=PG ;;
    MySQL) p=MY ;;
    *)
      echo "bench-watch: unknown server $server" >&2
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
    --password-env ZR_BENCH_PASSWORD --database zr_bench_watch --demo factory | tail -n 1
  echo "loaded in $(($(date +%s) - start)) s"
  export ZR_REGISTRY_ROOT=$work/registry-$p
  rm -rf "$ZR_REGISTRY_ROOT"
  "$driver" configure --server "$server" --host "${!host_var}" --port "${!port_var}" --user "${!user_var}" \
    --password-env ZR_BENCH_PASSWORD --database zr_bench_watch
  echo "== $server: the orders page of $month, $runs runs each side"
  "$bench" --runs "$runs" --month "$month" || status=1
done
exit $status
