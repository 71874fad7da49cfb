#!/usr/bin/env bash
# The web station on the small demo factory, on loopback, until Ctrl+C:
#   bash webstation/demo-web.sh <build-dir>
# A private PostgreSQL (under <build>/demo-web), the demo factory, the server's connection in a
# registry of its own, then ZROrvell_ClientSrv; open the printed address in a browser, scan (or
# type, ending with Enter) CONF:W1 to choose the welding configuration, OP1111 as the badge and
# then one of the frames' bar codes it prints (welding reads frames).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: demo-web.sh <build-dir>}" && pwd)
work=${ZR_DEMO_WEB_DIR:-$build/demo-web}
mkdir -p "$work"
work=$(cd "$work" && pwd)
# shellcheck source=scripts/dbservers.sh
source "$root/scripts/dbservers.sh"
zr_demo_lock "$work" demo-web || exit 1
schema=$build/tools/zr_schema
srv=$build/webstation/app/ZROrvell_ClientSrv
for exe in "$schema" "$srv"; do
  [ -x "$exe" ] || { echo "demo-web: $exe is missing; build the tree first" >&2; exit 1; }
done
export TZ=${TZ:-:/etc/localtime}

pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  zr_db_stop
}
trap cleanup EXIT
# The servers' settings are printed once, with the address, when everything runs.
ZR_DB_QUIET=1 zr_db_start "$work/db"

database=zr_demo_web
export ZR_DEMO_PG_PASSWORD=$ZR_TEST_PG_PASSWORD
PGOPTIONS='-c client_min_messages=warning' PGPASSWORD=$ZR_TEST_PG_PASSWORD psql -h "$ZR_TEST_PG_HOST" \
  -p "$ZR_TEST_PG_PORT" -U "$ZR_TEST_PG_USER" -d "$ZR_TEST_PG_DB" -v ON_ERROR_STOP=1 \
  -qc "DROP DATABASE IF EXISTS $database WITH (FORCE)" >/dev/null
"$schema" create --server PostgreSQL --host "$ZR_TEST_PG_HOST" --port "$ZR_TEST_PG_PORT" \
  --user "$ZR_TEST_PG_USER" --password-env ZR_DEMO_PG_PASSWORD --database "$database" --demo small

rm -rf "$work/registry"
export ZR_REGISTRY_ROOT=$work/registry
"$srv" configure --server PostgreSQL --host "$ZR_TEST_PG_HOST" --port "$ZR_TEST_PG_PORT" \
  --user "$ZR_TEST_PG_USER" --password-env ZR_DEMO_PG_PASSWORD --database "$database"

port=${ZR_WEB_PORT:-56000}
"$srv" --bind 127.0.0.1 --port "$port" &
pid=$!
sleep 1
kill -0 "$pid" 2>/dev/null || { echo "demo-web: the web station did not start (port $port taken? set ZR_WEB_PORT)" >&2; exit 1; }
# Welding (station 2, configuration W1) reads frames by their profiles' bar codes: one bar of
# each of three frames it has not read yet.
year=$(date +%Y)
frames=$(PGPASSWORD=$ZR_TEST_PG_PASSWORD psql -h "$ZR_TEST_PG_HOST" -p "$ZR_TEST_PG_PORT" -U "$ZR_TEST_PG_USER" \
  -d "$database" -v ON_ERROR_STOP=1 -Atq -c "SELECT MIN(p.CodBare) FROM zrorvell.profile_$year p
  JOIN zrorvell.rame_$year r ON r.IDUnicOferta = p.IDUnicOferta AND r.CodUnicElement = p.CodUnicElement
  AND r.NrRama = p.NrRama WHERE r.Post2 = 'NO' GROUP BY r.IDUnicOferta, r.CodUnicElement, r.NrRama
  ORDER BY r.IDUnicOferta DESC, r.CodUnicElement, r.NrRama LIMIT 3" | tr '\n' ' ')
echo
echo "== the web station runs at http://127.0.0.1:$port/"
echo "   database $database on PostgreSQL 127.0.0.1:$ZR_TEST_PG_PORT (settings: $work/db/env.sh)"
echo "   configuration: scan CONF:W1 (welding, or pick it); badge: OP1111; then a frame's bar code: $frames"
echo "   Ctrl+C stops it"
wait "$pid"
