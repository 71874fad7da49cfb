# What the benchmark scripts share: the release build, private database servers, and one
# factory-size demo database per server. Sourced after `set -euo pipefail` by a script that sets
# bench_name (the prefix of its messages):
#   root=$(cd "$(dirname "$0")/.." && pwd); bench_name=bench-x
#   source "$root/scripts/bench-common.sh"
# Settings every script takes:
#   ZR_BENCH_BUILD   the release build folder made when none is given (build/bench)
#   ZR_BENCH_JOBS    compile jobs of that build (all cores)
#   ZR_BENCH_DIR     the run's working folder (a folder of the script's own in the build)
#   ZR_BENCH_SERVERS "PostgreSQL MySQL" or one of them (each script has its default)
#   ZR_BENCH_DB_ENV  the env.sh of servers already running, which are then neither started nor
#                    stopped (bash scripts/dbservers.sh start <folder> writes one)
#   ZR_DB_MY_BUFFER_POOL MariaDB's buffer pool when the script starts the servers (2G: the
#                    factory-size demo fits, so the figures are not disk reads)

# shellcheck shell=bash disable=SC2154 # root and bench_name come from the script
# shellcheck source=scripts/dbservers.sh
source "$root/scripts/dbservers.sh"

# zr_bench_build <build folder or ""> <target>...: sets build to the given release build, or
# configures build/bench (release with frame pointers for perf, no sanitizers, benchmarks on)
# and builds the targets there.
zr_bench_build() {
  local given=$1
  shift
  if [ -n "$given" ]; then
    build=$(cd "$given" && pwd)
    return 0
  fi
  bash "$root/scripts/setup.sh"
  build=${ZR_BENCH_BUILD:-$root/build/bench}
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZR_TESTS=OFF -DZR_BENCHMARKS=ON \
    -DCMAKE_CXX_FLAGS=-fno-omit-frame-pointer -DCMAKE_C_FLAGS=-fno-omit-frame-pointer >/dev/null
  cmake --build "$build" -j "${ZR_BENCH_JOBS:-$(nproc)}" --target "$@"
}

# zr_bench_need <program>...: stops the script when one of them is not built.
zr_bench_need() {
  local exe
  for exe in "$@"; do
    if [ ! -x "$exe" ]; then
      echo "$bench_name: $exe is missing" >&2
      exit 1
    fi
  done
}

# zr_bench_start <folder name>: sets work to the run's working folder (made, absolute) and has
# the servers running, stopped again when the script ends unless they were given.
zr_bench_start() {
  work=${ZR_BENCH_DIR:-$build/$1}
  mkdir -p "$work"
  work=$(cd "$work" && pwd)
  export TZ=${TZ:-:/etc/localtime}
  if [ -n "${ZR_BENCH_DB_ENV:-}" ]; then
    # shellcheck source=/dev/null
    source "$ZR_BENCH_DB_ENV"
  else
    trap zr_db_stop EXIT
    ZR_DB_MY_BUFFER_POOL=${ZR_DB_MY_BUFFER_POOL:-2G} zr_db_start "$work/db"
  fi
}

# zr_bench_each <default servers> <function>: runs the function once for every server of
# ZR_BENCH_SERVERS, with server, p (PG or MY), host_var, port_var, user_var and pw_var (names of
# the server's ZR_TEST_ variables) set and ZR_BENCH_PASSWORD exported.
zr_bench_each() {
  local run=$2
  for server in ${ZR_BENCH_SERVERS:-$1}; do
    case $server in
      PostgreSQL) p=PG ;;
      MySQL) p=MY ;;
      *)
        echo "$bench_name: unknown server $server" >&2
        exit 2
        ;;
    esac
    host_var=ZR_TEST_${p}_HOST port_var=ZR_TEST_${p}_PORT user_var=ZR_TEST_${p}_USER pw_var=ZR_TEST_${p}_PASSWORD
    export ZR_BENCH_PASSWORD=${!pw_var}
    "$run"
  done
}

# zr_bench_demo <database>: creates the factory-size demo database on the current server.
zr_bench_demo() {
  local start
  echo "== $server: factory-size demo database"
  start=$(date +%s)
  "$build/tools/zr_schema" create --server "$server" --host "${!host_var}" --port "${!port_var}" \
    --user "${!user_var}" --password-env ZR_BENCH_PASSWORD --database "$1" --demo factory | tail -n 1
  echo "loaded in $(($(date +%s) - start)) s"
  # Fresh statistics and visibility maps, as a database that has run a while has them: without
  # them the first runs measure the planner's guesses and heap visits.
  start=$(date +%s)
  if [ "$server" = PostgreSQL ]; then
    # The shared catalogs are the administrator's to vacuum: no warning for each.
    PGPASSWORD=$ZR_BENCH_PASSWORD PGOPTIONS="-c client_min_messages=error" psql -h "${!host_var}" \
      -p "${!port_var}" -U "${!user_var}" -d "$1" -qc "VACUUM ANALYZE"
  else
    MYSQL_PWD=$ZR_BENCH_PASSWORD mariadb-check --no-defaults --protocol=TCP -h "${!host_var}" -P "${!port_var}" \
      -u "${!user_var}" --analyze --silent --databases "$1" >/dev/null
  fi
  echo "analyzed in $(($(date +%s) - start)) s"
}

# zr_bench_registry: a fresh settings registry of the current server's own in the working folder.
zr_bench_registry() {
  export ZR_REGISTRY_ROOT=$work/registry-$p
  rm -rf "$ZR_REGISTRY_ROOT"
}

# zr_bench_configure <program> <database> [<option>...]: points a program's settings at the
# database on the current server.
zr_bench_configure() {
  local exe=$1 database=$2
  shift 2
  "$exe" configure --server "$server" --host "${!host_var}" --port "${!port_var}" --user "${!user_var}" \
    --password-env ZR_BENCH_PASSWORD --database "$database" "$@"
}
