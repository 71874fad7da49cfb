#!/usr/bin/env bash
# Installs the web watch as the service ZROrvell_WebServer (run as root):
#   bash webwatch/install-service.sh <release-build-dir> [--no-start]
# Copies the program, its translation tables and browser files to /opt/zrorvell/webwatch, creates
# the system user "zrorvell", installs the unit and starts it. The database connection is the
# machine's registry values, as for the web station.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: install-service.sh <release-build-dir> [--no-start]}" && pwd)
start=1
[ "${2:-}" = "--no-start" ] && start=0
[ "$(id -u)" -eq 0 ] || { echo "install-service: run as root" >&2; exit 1; }
app=$build/webwatch/app
[ -x "$app/ZROrvell_WebServer" ] || { echo "install-service: build the tree first ($app)" >&2; exit 1; }

dest=/opt/zrorvell/webwatch
id zrorvell >/dev/null 2>&1 || useradd --system --home-dir /opt/zrorvell --shell /usr/sbin/nologin zrorvell
install -d -m 755 "$dest"
install -m 755 "$app/ZROrvell_WebServer" "$dest/"
for d in Translation www webkit; do
  rm -rf "${dest:?}/$d"
  cp -r "$app/$d" "$dest/$d"
done
# Session folders: the service's own, nobody else's.
install -d -m 700 -o zrorvell -g zrorvell "$dest/temp"
# The rights key is a secret: only the service reads it.
if [ -f /etc/zrorvell/webwatch.env ]; then
  chown root:zrorvell /etc/zrorvell/webwatch.env
  chmod 640 /etc/zrorvell/webwatch.env
fi
install -m 644 "$root/webwatch/ZROrvell_WebServer.service" /etc/systemd/system/ZROrvell_WebServer.service
systemctl daemon-reload
if [ "$start" -eq 1 ]; then
  systemctl enable --now ZROrvell_WebServer.service
  systemctl --no-pager status ZROrvell_WebServer.service | head -5
fi
echo "install-service: ZROrvell_WebServer installed in $dest"
