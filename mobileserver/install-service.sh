#!/usr/bin/env bash
# Installs the mobile server as the systemd service ZROrvellPendarSrv.
#   bash mobileserver/install-service.sh <folder with ZROrvell_PendarSrv> [--no-start]
# The program is copied with its Translation folder and its pages into /opt/zrorvell/pendarsrv. The shared
# device password is the setting PendarSrv_Parola of /etc/zrorvell/registry.ini (kept in the
# owner-only registry-secrets.ini beside it); a certificate cert.pem with key.pem beside the
# program turns TLS on.
set -euo pipefail
src=${1:?usage: install-service.sh <build folder of ZROrvell_PendarSrv> [--no-start]}
start=1
[ "${2:-}" = "--no-start" ] && start=0
here=$(cd "$(dirname "$0")" && pwd)
dest=${ZR_INSTALL_DIR:-/opt/zrorvell/pendarsrv}
unit_dir=${ZR_UNIT_DIR:-/etc/systemd/system}
systemctl=${ZR_SYSTEMCTL:-systemctl}

if [ ! -x "$src/ZROrvell_PendarSrv" ]; then
  echo "install-service: $src/ZROrvell_PendarSrv is missing" >&2
  exit 1
fi
install -d -m 0755 "$dest"
install -m 0755 "$src/ZROrvell_PendarSrv" "$dest/ZROrvell_PendarSrv"
# The translation tables, and the disposition pages with the web kit's scripts.
for d in Translation www webkit; do
  if [ -d "$src/$d" ]; then
    rm -rf "${dest:?}/$d"
    cp -r "$src/$d" "$dest/$d"
  fi
done
# The grid component of the pages, from the npm packages the setup script installed.
grid=${ZR_NODE_MODULES:-$here/../build/node/node_modules}/tabulator-tables
if [ -d "$grid/dist" ]; then
  rm -rf "$dest/node_modules/tabulator-tables"
  install -d -m 0755 "$dest/node_modules/tabulator-tables"
  cp -r "$grid/dist" "$dest/node_modules/tabulator-tables/dist"
fi
# The key of a certificate is read by the service only.
[ -f "$dest/key.pem" ] && chmod 0600 "$dest/key.pem"
sed "s|@BINDIR@|$dest|g" "$here/ZROrvellPendarSrv.service" >"$unit_dir/ZROrvellPendarSrv.service"
chmod 0644 "$unit_dir/ZROrvellPendarSrv.service"
"$systemctl" daemon-reload
"$systemctl" enable ZROrvellPendarSrv.service
if [ "$start" = 1 ]; then
  "$systemctl" restart ZROrvellPendarSrv.service
  "$systemctl" --no-pager status ZROrvellPendarSrv.service || true
fi
