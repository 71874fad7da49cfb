#!/usr/bin/env bash
# Installs the mobile server as the systemd service ZROrvellPendarSrv.
#   bash mobileserver/install-service.sh <folder with ZROrvell_PendarSrv> [--no-start]
# The program is copied with its Translation folder and its pages into /opt/zrorvell/pendarsrv and
# runs as the system user "zrorvell". The shared device password is the setting PendarSrv_Parola
# of /etc/zrorvell/registry.ini (kept in the owner-only registry-secrets.ini beside it), the
# office users' login key is ZR_LOGIN_KEY (and ZR_LOGIN_MARKER) in /etc/zrorvell/pendarsrv.env;
# only the service reads either. A certificate cert.pem with key.pem beside the program turns TLS on.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/install-common.sh
source "$here/../scripts/install-common.sh"
zr_install_args "install-service.sh <build folder of ZROrvell_PendarSrv> [--no-start]" "$@"
zr_need_root
dest=${ZR_INSTALL_DIR:-/opt/zrorvell/pendarsrv}

zr_service_user
zr_install_program "$zr_src" "$dest" ZROrvell_PendarSrv
zr_install_grid "$dest/node_modules"
# The key of a certificate is read by the service only.
if [ -f "$dest/key.pem" ]; then
  chown "$zr_user" "$dest/key.pem"
  chmod 0600 "$dest/key.pem"
fi
zr_service_secret registry-secrets.ini
zr_service_secret pendarsrv.env
zr_install_unit "$here/ZROrvellPendarSrv.service" "$dest"
