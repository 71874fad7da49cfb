#!/usr/bin/env bash
# Installs the web watch as the service ZROrvell_WebServer (run as root):
#   bash webwatch/install-service.sh <release-build-dir> [--no-start]
# Copies the program, its translation tables and browser files to /opt/zrorvell/webwatch, the
# grids' npm package to /opt/zrorvell/node_modules, creates the system user "zrorvell", installs
# the unit and starts it. The database connection is the machine's registry values, as for the
# web station.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/install-common.sh
source "$here/../scripts/install-common.sh"
zr_install_args "install-service.sh <release-build-dir> [--no-start]" "$@"
zr_need_root
dest=${ZR_INSTALL_DIR:-/opt/zrorvell/webwatch}

zr_service_user
zr_install_program "$zr_src/webwatch/app" "$dest" ZROrvell_WebServer
zr_session_folder "$dest/temp"
zr_install_grid "$dest/../node_modules"
# The database password, and the login and rights keys: only the service reads them.
zr_service_secret registry-secrets.ini
zr_service_secret webwatch.env
zr_install_unit "$here/ZROrvell_WebServer.service" "$dest"
