#!/usr/bin/env bash
# Installs the mobile server as the systemd service ZROrvellPendarSrv.
#   bash mobileserver/install-service.sh <folder with ZROrvell_PendarSrv> [--no-start]
# The program is copied with its Translation folder and its pages into /opt/zrorvell/pendarsrv. The shared
# device password is the setting PendarSrv_Parola of /etc/zrorvell/registry.ini (kept in the
# owner-only registry-secrets.ini beside it); a certificate cert.pem with key.pem beside the
# program turns TLS on.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/install-common.sh
source "$here/../scripts/install-common.sh"
zr_install_args "install-service.sh <build folder of ZROrvell_PendarSrv> [--no-start]" "$@"
dest=${ZR_INSTALL_DIR:-/opt/zrorvell/pendarsrv}

zr_install_program "$zr_src" "$dest" ZROrvell_PendarSrv
zr_install_grid "$dest/node_modules"
# The key of a certificate is read by the service only.
[ -f "$dest/key.pem" ] && chmod 0600 "$dest/key.pem"
zr_install_unit "$here/ZROrvellPendarSrv.service" "$dest"
