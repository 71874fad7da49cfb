#!/usr/bin/env bash
# Installs the web station as the service ZROrvellClientSrv (run as root):
#   bash webstation/install-service.sh <release-build-dir> [--no-start]
# Copies the program, its translation tables and browser files to /opt/zrorvell/webstation,
# the grids' npm package to /opt/zrorvell/node_modules, creates the system user "zrorvell",
# installs the unit and starts it. The database connection is the machine's registry values
# (write them with "ZROrvell_ClientSrv configure ...", as root).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/install-common.sh
source "$here/../scripts/install-common.sh"
zr_install_args "install-service.sh <release-build-dir> [--no-start]" "$@"
zr_need_root
dest=${ZR_INSTALL_DIR:-/opt/zrorvell/webstation}

zr_service_user
zr_install_program "$zr_src/webstation/app" "$dest" ZROrvell_ClientSrv
# The office uploads sounds here: the service writes it, everybody may read it.
install -d -m 0755 -o "$zr_user" -g "$zr_user" "$dest/files"
zr_session_folder "$dest/temp"
zr_install_grid "$dest/../node_modules"
# The service reads the database password from the machine's secrets file.
zr_service_secret registry-secrets.ini
zr_install_unit "$here/ZROrvellClientSrv.service" "$dest"
