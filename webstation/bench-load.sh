#!/usr/bin/env bash
# The web station under load: a factory-size demo database on a private server, then 50
# browser sessions on loopback and 50 headless stations, each scanning windows of its own.
#   bash webstation/bench-load.sh [<release-build-dir>]
# ZR_BENCH_SERVERS "PostgreSQL MySQL" (default PostgreSQL), ZR_BENCH_SESSIONS (50),
# ZR_BENCH_SCANS per station (40); then one station alone, 200 scans. Loading the factory takes a few minutes per server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 1 ]; then
  build=$(cd "$1" && pwd)
else
  build=${ZR_BENCH_BUILD:-$root/build/bench}
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZR_TESTS=OFF -DZR_BENCHMARKS=ON >/dev/null
  cmake --build "$build" -j 4 --target zr_schema zr_station_driver webstation_load_bench ZROrvell_ClientSrv
fi
work=${ZR_BENCH_DIR:-$build/bench-load}
mkdir -p "$work"
work=$(cd "$work" && pwd)
export TZ=${TZ:-:/etc/localtime}
# shellcheck source=scripts/dbservers.sh
source "$root/scripts/dbservers.sh"
trap zr_db_stop EXIT
zr_db_start "$work/db"
for server in ${ZR_BENCH_SERVERS:-PostgreSQL}; do
  case $server in PostgreSQL) p=PG ;; MySQL) p=MY ;; *) echo "bench-load: unknown server $server" >&2; exit 2 ;; esac
  h=ZR_TEST_${p}_HOST o=ZR_TEST_${p}_PORT u=ZR_TEST_${p}_USER w=ZR_TEST_${p}_PASSWORD
  export ZR_BENCH_PASSWORD=${!w} ZR_BENCH_SERVER=$server ZR_BENCH_HOST=${!h} ZR_BENCH_PORT=${!o}
  export ZR_BENCH_USER=${!u} ZR_BENCH_DB=zr_bench_web
  echo "== $server: factory-size demo database"
  "$build/tools/zr_schema" create --server "$server" --host "${!h}" --port "${!o}" --user "${!u}" \
    --password-env ZR_BENCH_PASSWORD --database zr_bench_web --demo factory | tail -n 1
  export ZR_REGISTRY_ROOT=$work/registry-$p
  rm -rf "$ZR_REGISTRY_ROOT"
  for tool in "$build/webstation/app/ZROrvell_ClientSrv" "$build/tools/zr_station_driver"; do
    extra=()
    [[ $tool == *zr_station_driver ]] && extra=(--station 2)
    "$tool" configure --server "$server" --host "${!h}" --port "${!o}" --user "${!u}" \
      --password-env ZR_BENCH_PASSWORD --database zr_bench_web "${extra[@]}"
  done
  # 50 stations at once, then one alone on windows the first run left.
  ZR_BENCH_OFFSET=0 "$build/webstation/webstation_load_bench"
  ZR_BENCH_OFFSET=$((${ZR_BENCH_SESSIONS:-50} * ${ZR_BENCH_SCANS:-40} * 2)) ZR_BENCH_SESSIONS=1 ZR_BENCH_SCANS=200 \
    "$build/webstation/webstation_load_bench"
done
