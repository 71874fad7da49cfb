# Private PostgreSQL 15 and MariaDB servers for the live database tests.
#
# Meant to be sourced:  source scripts/dbservers.sh; zr_db_start <dir>; ...; zr_db_stop
# zr_db_start wipes <dir>, creates both servers there (loopback only, free ports, a test
# user with a generated password on each), waits until they accept connections and exports
#   ZR_TEST_PG_HOST ZR_TEST_PG_PORT ZR_TEST_PG_USER ZR_TEST_PG_PASSWORD ZR_TEST_PG_DB
#   ZR_TEST_MY_HOST ZR_TEST_MY_PORT ZR_TEST_MY_USER ZR_TEST_MY_PASSWORD ZR_TEST_MY_DB
# and writes the same lines to <dir>/env.sh so that a developer can source it later.
# The distribution's own server instances are left alone.
# Run by hand:  bash scripts/dbservers.sh start <dir>   /   bash scripts/dbservers.sh stop <dir>
# ZR_DB_MY_BUFFER_POOL sizes MariaDB's buffer pool: 64M by default for the tests' small
# databases; the benchmarks give it room for theirs.

ZR_DB_PG_BIN=${ZR_DB_PG_BIN:-/usr/lib/postgresql/15/bin}
ZR_DB_WAIT_SECONDS=${ZR_DB_WAIT_SECONDS:-60}
ZR_DB_DIR=

zr__db_log() { echo "dbservers: $*" >&2; }

# A port on which nothing on this machine has a socket (any state, IPv4 or IPv6).
zr__db_free_port() {
  local port hex tries=0
  while [ $tries -lt 200 ]; do
    tries=$((tries + 1))
    port=$((20000 + SRANDOM % 40000))
    printf -v hex '%04X' "$port"
    if ! awk -v want=":$hex" 'toupper(substr($2, length($2) - 4)) == want { found = 1 } END { exit !found }' \
      /proc/net/tcp /proc/net/tcp6 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  zr__db_log "no free TCP port found"
  return 1
}

zr__db_secret() { printf 'zr%08x%08x%08x' "$SRANDOM" "$SRANDOM" "$SRANDOM"; }

# The system user that runs a server: the servers refuse to run as root.
zr__db_run_user() {
  local preferred=$1
  if [ "$(id -u)" -ne 0 ]; then
    id -un
    return 0
  fi
  if getent passwd "$preferred" >/dev/null; then
    echo "$preferred"
    return 0
  fi
  if ! getent passwd zrdbtest >/dev/null; then
    useradd --system --no-create-home --shell /usr/sbin/nologin zrdbtest >/dev/null || return 1
  fi
  echo zrdbtest
}

# Runs a command as the given user from a folder that user can enter.
zr__db_as() {
  local user=$1 dir=$2
  shift 2
  if [ "$(id -u)" -eq 0 ] && [ "$user" != root ]; then
    (cd "$dir" && runuser -u "$user" -- "$@")
  else
    (cd "$dir" && "$@")
  fi
}

zr__db_stop_pg() {
  local data=$1/pg/data
  [ -f "$data/postmaster.pid" ] || return 0
  local owner
  owner=$(stat -c %U "$data")
  zr__db_as "$owner" "$1/pg" "$ZR_DB_PG_BIN/pg_ctl" -D "$data" -m fast -w -t 30 stop >/dev/null 2>&1 ||
    zr__db_as "$owner" "$1/pg" "$ZR_DB_PG_BIN/pg_ctl" -D "$data" -m immediate -w -t 30 stop >/dev/null 2>&1 ||
    true
}

zr__db_stop_my() {
  local pidfile=$1/mariadb/mariadbd.pid pid i
  [ -f "$pidfile" ] || return 0
  pid=$(cat "$pidfile" 2>/dev/null || true)
  case "$pid" in '' | *[!0-9]*) return 0 ;; esac
  # Only a mariadbd whose data folder is ours: a recycled pid must not be hit.
  if ! tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "--datadir=$1/mariadb/data"; then
    return 0
  fi
  kill -TERM "$pid" 2>/dev/null || return 0
  for ((i = 0; i < 300; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  zr__db_log "MariaDB (pid $pid) did not stop in 30 s; killing it"
  kill -KILL "$pid" 2>/dev/null || true
}

zr__db_start_pg() {
  local dir=$1 user port admin_pw pw i
  user=$(zr__db_run_user postgres) || return 1
  port=$(zr__db_free_port) || return 1
  admin_pw=$(zr__db_secret)
  pw=$(zr__db_secret)
  mkdir -p "$dir/pg"
  chown "$user" "$dir/pg" 2>/dev/null || true
  chmod 700 "$dir/pg"
  (umask 077 && printf '%s\n' "$admin_pw" >"$dir/pg/admin.pw")
  chown "$user" "$dir/pg/admin.pw" 2>/dev/null || true
  if ! zr__db_as "$user" "$dir/pg" "$ZR_DB_PG_BIN/initdb" -D "$dir/pg/data" -U zr_admin --pwfile="$dir/pg/admin.pw" \
    -A scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/pg/initdb.log" 2>&1; then
    zr__db_log "PostgreSQL initdb failed; see $dir/pg/initdb.log"
    return 1
  fi
  rm -f "$dir/pg/admin.pw"
  cat >>"$dir/pg/data/postgresql.conf" <<EOF
# private test instance
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = ''
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
EOF
  if ! zr__db_as "$user" "$dir/pg" "$ZR_DB_PG_BIN/pg_ctl" -D "$dir/pg/data" -l "$dir/pg/server.log" \
    -w -t "$ZR_DB_WAIT_SECONDS" start >/dev/null 2>&1; then
    zr__db_log "PostgreSQL did not start on 127.0.0.1:$port; see $dir/pg/server.log"
    return 1
  fi
  for ((i = 0; i < ZR_DB_WAIT_SECONDS * 2; i++)); do
    PGPASSWORD=$admin_pw PGCONNECT_TIMEOUT=2 psql -h 127.0.0.1 -p "$port" -U zr_admin -d postgres -Atqc 'SELECT 1' \
      >/dev/null 2>&1 && break
    sleep 0.5
  done
  if ! PGPASSWORD=$admin_pw psql -h 127.0.0.1 -p "$port" -U zr_admin -d postgres -v ON_ERROR_STOP=1 -q \
    -c "CREATE ROLE zr_test LOGIN CREATEDB CREATEROLE PASSWORD '$pw'" \
    -c "GRANT pg_signal_backend TO zr_test" \
    -c "CREATE DATABASE zr_test OWNER zr_test ENCODING 'UTF8' TEMPLATE template0" >"$dir/pg/setup.log" 2>&1; then
    zr__db_log "PostgreSQL does not accept connections on 127.0.0.1:$port; see $dir/pg/setup.log"
    return 1
  fi
  export ZR_TEST_PG_HOST=127.0.0.1 ZR_TEST_PG_PORT=$port ZR_TEST_PG_USER=zr_test ZR_TEST_PG_PASSWORD=$pw
  export ZR_TEST_PG_DB=zr_test
}

zr__db_start_my() {
  local dir=$1 user port pw sock i
  user=$(zr__db_run_user mysql) || return 1
  port=$(zr__db_free_port) || return 1
  pw=$(zr__db_secret)
  mkdir -p "$dir/mariadb"
  chown "$user" "$dir/mariadb" 2>/dev/null || true
  chmod 755 "$dir/mariadb"
  # A Unix socket path is limited to about 100 bytes.
  sock=$dir/mariadb/mariadbd.sock
  if [ ${#sock} -gt 100 ]; then
    sock=$(mktemp -d /tmp/zrdb.XXXXXX)/mariadbd.sock
    chown "$user" "$(dirname "$sock")" 2>/dev/null || true
  fi
  mkdir -p "$dir/mariadb/data"
  chown "$user" "$dir/mariadb/data" 2>/dev/null || true
  chmod 700 "$dir/mariadb/data"
  local as_user=()
  [ "$(id -u)" -eq 0 ] && as_user=(--user="$user")
  if ! (cd "$dir/mariadb" && mariadb-install-db --no-defaults "${as_user[@]}" --datadir="$dir/mariadb/data" \
    --auth-root-authentication-method=socket --skip-test-db --skip-name-resolve \
    >"$dir/mariadb/install.log" 2>&1); then
    zr__db_log "mariadb-install-db failed; see $dir/mariadb/install.log"
    return 1
  fi
  # Detached and with no descriptor of ours, so nothing waits on it (a pipe would never close).
  (cd "$dir/mariadb" && exec setsid /usr/sbin/mariadbd --no-defaults "${as_user[@]}" --datadir="$dir/mariadb/data" \
    --port="$port" --bind-address=127.0.0.1 --socket="$sock" --pid-file="$dir/mariadb/mariadbd.pid" \
    --log-error="$dir/mariadb/server.log" --skip-name-resolve --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_unicode_ci --innodb-buffer-pool-size="${ZR_DB_MY_BUFFER_POOL:-64M}" --innodb-flush-log-at-trx-commit=0 \
    --max-connections=300) </dev/null >/dev/null 2>&1 &
  # The administrator account is reached through the socket by the system user (socket
  # authentication); the test user gets a password and reaches the server over TCP.
  local admin=root
  [ "$(id -u)" -eq 0 ] || admin=$(id -un)
  for ((i = 0; i < ZR_DB_WAIT_SECONDS * 2; i++)); do
    if mariadb --no-defaults --socket="$sock" -u "$admin" -e 'SELECT 1' >/dev/null 2>&1; then
      break
    fi
    sleep 0.5
  done
  if ! mariadb --no-defaults --socket="$sock" -u "$admin" >"$dir/mariadb/setup.log" 2>&1 <<EOF
CREATE USER 'zr_test'@'127.0.0.1' IDENTIFIED BY '$pw';
CREATE USER 'zr_test'@'localhost' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO 'zr_test'@'127.0.0.1';
GRANT ALL PRIVILEGES ON *.* TO 'zr_test'@'localhost';
CREATE DATABASE zr_test CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
EOF
  then
    zr__db_log "MariaDB did not start or refused the set-up; see $dir/mariadb/server.log and $dir/mariadb/setup.log"
    return 1
  fi
  if MYSQL_PWD=$pw mariadb --no-defaults --protocol=TCP -h 127.0.0.1 -P "$port" -u zr_test \
    --connect-timeout=5 -e 'SELECT 1' zr_test >/dev/null 2>&1; then
    export ZR_TEST_MY_HOST=127.0.0.1 ZR_TEST_MY_PORT=$port ZR_TEST_MY_USER=zr_test ZR_TEST_MY_PASSWORD=$pw
    export ZR_TEST_MY_DB=zr_test
    return 0
  fi
  zr__db_log "MariaDB does not accept the test user on 127.0.0.1:$port; see $dir/mariadb/server.log"
  return 1
}

# Whether the server accounts can reach a folder (a build tree under /root cannot be entered
# by them); the servers then live in a folder under /tmp that <dir>/servers points to.
zr__db_reachable() {
  local base=$1 u
  [ "$(id -u)" -eq 0 ] || return 0
  for u in "$(zr__db_run_user postgres)" "$(zr__db_run_user mysql)"; do
    runuser -u "$u" -- test -x "$base" 2>/dev/null || return 1
  done
}

# Stops the servers of an earlier run and removes their folder.
zr__db_wipe() {
  local dir=$1 old
  old=$(readlink -f "$dir/servers" 2>/dev/null || true)
  if [ -n "$old" ] && [ -d "$old" ]; then
    zr__db_stop_pg "$old"
    zr__db_stop_my "$old"
    rm -rf "${old:?}"
  fi
  rm -rf "${dir:?}/servers" "${dir:?}/env.sh"
}

zr_db_start() {
  local dir=${1:?zr_db_start needs a folder} base
  mkdir -p "$dir" || return 1
  dir=$(cd "$dir" && pwd) || return 1
  zr__db_wipe "$dir"
  base=$dir/servers
  mkdir -p "$base" && chmod 755 "$base" || return 1
  if ! zr__db_reachable "$base"; then
    rmdir "$base"
    base=$(mktemp -d /tmp/zrdb.XXXXXX) && chmod 755 "$base" && ln -s "$base" "$dir/servers" || return 1
  fi
  ZR_DB_DIR=$base
  if ! zr__db_start_pg "$base" || ! zr__db_start_my "$base"; then
    zr_db_stop
    return 1
  fi
  {
    local v
    for v in ZR_TEST_PG_{HOST,PORT,USER,PASSWORD,DB} ZR_TEST_MY_{HOST,PORT,USER,PASSWORD,DB}; do
      printf 'export %s=%q\n' "$v" "${!v}"
    done
  } >"$dir/env.sh"
  chmod 600 "$dir/env.sh"
  # ZR_DB_QUIET: the caller says where the servers are itself.
  [ -n "${ZR_DB_QUIET:-}" ] ||
    zr__db_log "PostgreSQL on 127.0.0.1:$ZR_TEST_PG_PORT, MariaDB on 127.0.0.1:$ZR_TEST_MY_PORT (settings in $dir/env.sh)"
}

# zr_demo_lock <dir> <name>: one demo a folder, since a second would wipe the first one's
# servers and registry. The lock is held on descriptor 9 until the shell and what it started end.
zr_demo_lock() {
  exec 9>"$1/.lock"
  if ! flock -n 9; then
    echo "$2: a demo already runs from $1; stop it (Ctrl+C there) first" >&2
    return 1
  fi
}

# zr_db_stop [<dir>]: stops the servers of the last zr_db_start, or of the given folder.
zr_db_stop() {
  local base=$ZR_DB_DIR
  [ -n "${1:-}" ] && base=$(readlink -f "$1/servers" 2>/dev/null || true)
  [ -n "$base" ] && [ -d "$base" ] || return 0
  zr__db_stop_pg "$base"
  zr__db_stop_my "$base"
  return 0
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -uo pipefail
  case "${1:-}" in
    start) zr_db_start "${2:?folder}" ;;
    stop) zr_db_stop "${2:?folder}" ;;
    *)
      echo "usage: $0 start|stop <folder>" >&2
      exit 2
      ;;
  esac
fi
