#!/usr/bin/env bash
# Installs the web station as the service ZROrvellClientSrv (run as root):
#   bash webstation/install-service.sh <release-build-dir> [--no-start]
# Copies the program, its translation tables and browser files to /opt/zrorvell/webstation,
# the grids' npm package to /opt/zrorvell/node_modules, creates the system user "zrorvell",
# installs the unit and starts it. The database connection is the machine's registry values
# (write them with "ZROrvell_ClientSrv configure ...", as root).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: install-service.sh <release-build-dir> [--no-start]}" && pwd)
start=1
[ "${2:-}" = "--no-start" ] && start=0
[ "$(id -u)" -eq 0 ] || { echo "install-service: run as root" >&2; exit 1; }
app=$build/webstation/app
[ -x "$app/ZROrvell_ClientSrv" ] || { echo "install-service: build the tree first ($app)" >&2; exit 1; }
modules=${ZR_NODE_MODULES:-$root/build/node/node_modules}
[ -d "$modules/tabulator-tables" ] || { echo "install-service: run scripts/setup.sh first (npm packages)" >&2; exit 1; }

dest=/opt/zrorvell/webstation
id zrorvell >/dev/null 2>&1 || useradd --system --home-dir /opt/zrorvell --shell /usr/sbin/nologin zrorvell
install -d -m 755 "$dest" /opt/zrorvell/node_modules
install -m 755 "$app/ZROrvell_ClientSrv" "$dest/"
for d in Translation www webkit; do
  rm -rf "${dest:?}/$d"
  cp -r "$app/$d" "$dest/$d"
done
install -d -m 755 "$dest/files"
# Session folders: the service's own, nobody else's.
install -d -m 700 -o zrorvell -g zrorvell "$dest/temp"
rm -rf /opt/zrorvell/node_modules/tabulator-tables
cp -r "$modules/tabulator-tables" /opt/zrorvell/node_modules/
install -m 644 "$root/webstation/ZROrvellClientSrv.service" /etc/systemd/system/ZROrvellClientSrv.service
# The service reads the database password from the machine's secrets file.
if [ -f /etc/zrorvell/registry-secrets.ini ]; then
  chgrp zrorvell /etc/zrorvell/registry-secrets.ini
  chmod 640 /etc/zrorvell/registry-secrets.ini
fi
systemctl daemon-reload
if [ "$start" -eq 1 ]; then
  systemctl enable --now ZROrvellClientSrv.service
  systemctl --no-pager status ZROrvellClientSrv.service | head -5
fi
echo "install-service: ZROrvellClientSrv installed in $dest"
