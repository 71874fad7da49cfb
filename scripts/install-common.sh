# shellcheck shell=bash
# Sourced by the servers' install-service.sh: what installing any of them as a systemd service
# does. ZR_INSTALL_DIR (the program's folder), ZR_UNIT_DIR, ZR_CONFIG_DIR, ZR_SYSTEMCTL and
# ZR_SERVICE_USER put an installation elsewhere than the machine's own places (a trial, the tests).
zr_unit_dir=${ZR_UNIT_DIR:-/etc/systemd/system}
zr_systemctl=${ZR_SYSTEMCTL:-systemctl}
zr_user=${ZR_SERVICE_USER:-zrorvell}
zr_config_dir=${ZR_CONFIG_DIR:-/etc/zrorvell}
zr_common_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# zr_install_args <usage> "$@": zr_src is the first argument (a folder), zr_start 0 with --no-start.
zr_install_args() {
  local usage=$1
  shift
  [ -n "${1:-}" ] || { echo "usage: $usage" >&2; exit 1; }
  [ -d "$1" ] || { echo "install-service: $1 is no folder" >&2; exit 1; }
  # shellcheck disable=SC2034 # for the script that sources this file
  zr_src=$(cd "$1" && pwd)
  zr_start=1
  [ "${2:-}" = "--no-start" ] && zr_start=0
  return 0
}

zr_need_root() {
  [ "$(id -u)" -eq 0 ] || { echo "install-service: run as root" >&2; exit 1; }
}

# The system user the services run as, without a home or a shell.
zr_service_user() {
  id "$zr_user" >/dev/null 2>&1 ||
    useradd --system --home-dir /opt/zrorvell --shell /usr/sbin/nologin "$zr_user"
}

# zr_install_program <build folder> <destination> <program>: the program with its translation
# tables, its pages and the web kit's scripts.
zr_install_program() {
  local src=$1 dest=$2 exe=$3 d
  [ -x "$src/$exe" ] || { echo "install-service: $src/$exe is missing: build the tree first" >&2; exit 1; }
  install -d -m 0755 "$dest"
  install -m 0755 "$src/$exe" "$dest/$exe"
  for d in Translation www webkit; do
    [ -d "$src/$d" ] || { echo "install-service: $src/$d is missing: build the tree first" >&2; exit 1; }
    rm -rf "${dest:?}/$d"
    cp -r "$src/$d" "$dest/$d"
  done
}

# zr_session_folder <folder>: the sessions' files, the service's own and nobody else's.
zr_session_folder() {
  install -d -m 0700 -o "$zr_user" -g "$zr_user" "$1"
}

# zr_install_grid <node_modules folder>: the pages' grid component, from the npm packages the
# setup script installed.
zr_install_grid() {
  local grid=${ZR_NODE_MODULES:-$zr_common_root/build/node/node_modules}/tabulator-tables
  [ -d "$grid/dist" ] || { echo "install-service: run scripts/setup.sh first (npm packages)" >&2; exit 1; }
  rm -rf "$1/tabulator-tables"
  install -d -m 0755 "$1/tabulator-tables"
  cp -r "$grid/dist" "$1/tabulator-tables/dist"
}

# zr_service_secret <file of zr_config_dir>: a secrets file the service reads, when the machine has it; nobody
# else may.
zr_service_secret() {
  local f=$zr_config_dir/$1
  if [ -f "$f" ]; then
    chgrp "$zr_user" "$f"
    chmod 0640 "$f"
  fi
}

# zr_install_unit <unit file> <program folder>: the unit (its @BINDIR@ the program folder),
# enabled, and (re)started unless --no-start, so a new program takes over at once.
zr_install_unit() {
  local unit
  unit=$(basename "$1")
  sed "s|@BINDIR@|$2|g" "$1" >"$zr_unit_dir/$unit"
  chmod 0644 "$zr_unit_dir/$unit"
  "$zr_systemctl" daemon-reload
  "$zr_systemctl" enable "$unit"
  if [ "$zr_start" = 1 ]; then
    "$zr_systemctl" restart "$unit"
    "$zr_systemctl" --no-pager status "$unit" || true
  fi
  echo "install-service: ${unit%.service} installed in $2"
}
