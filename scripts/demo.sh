#!/usr/bin/env bash
# The demo: a private PostgreSQL with the small demo factory, and station 3 (cleaning) run
# without a window by zr_station_driver: an operator's badge, then a few of the factory's own
# codes (a window, documents, a location, a cancel, a glazing unit, unknown and short codes,
# log-off), each answered with the station's big message; then the rows the readings wrote.
#   bash scripts/demo.sh <release-build-dir>
# The servers and the registry live under <build>/demo (ZR_DEMO_DIR to put them elsewhere)
# and the servers are stopped on the way out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: bash scripts/demo.sh <release-build-dir>}" && pwd)
work=${ZR_DEMO_DIR:-$build/demo}
mkdir -p "$work"
work=$(cd "$work" && pwd)
# shellcheck source=scripts/dbservers.sh
source "$root/scripts/dbservers.sh"
zr_demo_lock "$work" demo || exit 1
schema=$build/tools/zr_schema
driver=$build/tools/zr_station_driver
for exe in "$schema" "$driver"; do
  if [ ! -x "$exe" ]; then
    echo "demo: $exe is missing; build the tree first (bash scripts/run.sh)" >&2
    exit 1
  fi
done
# Date-times are converted through the zone file once, not at every call.
export TZ=${TZ:-:/etc/localtime}

trap zr_db_stop EXIT
echo "== private database servers"
zr_db_start "$work/db"

database=zr_demo
station=3
badge=OP1111 # operator "ion" of the demo factory
export ZR_DEMO_PG_PASSWORD=$ZR_TEST_PG_PASSWORD
PGOPTIONS='-c client_min_messages=warning' PGPASSWORD=$ZR_TEST_PG_PASSWORD psql -h "$ZR_TEST_PG_HOST" -p "$ZR_TEST_PG_PORT" -U "$ZR_TEST_PG_USER" \
  -d "$ZR_TEST_PG_DB" -v ON_ERROR_STOP=1 -qc "DROP DATABASE IF EXISTS $database WITH (FORCE)" >/dev/null

echo "== demo factory (small) in $database"
"$schema" create --server PostgreSQL --host "$ZR_TEST_PG_HOST" --port "$ZR_TEST_PG_PORT" \
  --user "$ZR_TEST_PG_USER" --password-env ZR_DEMO_PG_PASSWORD --database "$database" --demo small

echo "== station computer settings (registry in $work/registry)"
rm -rf "$work/registry"
export ZR_REGISTRY_ROOT=$work/registry
"$driver" configure --server PostgreSQL --host "$ZR_TEST_PG_HOST" --port "$ZR_TEST_PG_PORT" \
  --user "$ZR_TEST_PG_USER" --password-env ZR_DEMO_PG_PASSWORD --database "$database" --station "$station"

sql() {
  PGPASSWORD=$ZR_TEST_PG_PASSWORD psql -h "$ZR_TEST_PG_HOST" -p "$ZR_TEST_PG_PORT" -U "$ZR_TEST_PG_USER" \
    -d "$database" -v ON_ERROR_STOP=1 -Atq -c "$1"
}
year=$(sql "SELECT EXTRACT(YEAR FROM CURRENT_DATE)::int")
# A window that cleaning has not read yet (else any window), and a glazing unit of another order.
window=$(sql "SELECT CodBare FROM zrorvell.ferestre_$year ORDER BY (Post$station = 'NO') DESC, IDUnicOferta DESC,
  CodUnicElement LIMIT 1")
glazing=$(sql "SELECT CodBare FROM zrorvell.termopane_$year WHERE CodBare IS NOT NULL ORDER BY IDUnicOferta,
  CodUnicElement LIMIT 1")
if [ -z "$window" ] || [ -z "$glazing" ]; then
  echo "demo: the demo factory has no windows or glazing units for $year" >&2
  exit 1
fi
echo "window $window, glazing unit $glazing"

echo "== station $station reads (each code, the callbacks that fire, then the big message)"
"$driver" --station "$station" --badge "$badge" <<EOF
$window
DOC1
PRINTDOC2
LOCRaft 3B
$window
CANCEL
$glazing
ZZ99999999
12345
LOGOFF
$window
SHUTDOWN
EOF

echo "== the window's row at station $station and the log of the year"
sql "SELECT 'window ' || CodBare || ': Post$station=' || Post$station || ', Post${station}Statie=' ||
  COALESCE(Post${station}Statie, '') || ', Locatie=' || COALESCE(Locatie, '') || ', LocatiiTrecute=' ||
  replace(COALESCE(LocatiiTrecute, ''), E'\n', ' | ') FROM zrorvell.ferestre_$year WHERE CodBare = '$window'"
sql "SELECT to_char(Data, 'HH24:MI:SS') || ' ' || UserName || ' ' || Actiune || ' ' || COALESCE(CodBare, '') ||
  ' ' || COALESCE(Msg, '') || ' ' || COALESCE(Obiect, '') FROM zrorvell.log_$year WHERE Post = $station AND AppName = 'ZROrvell_Client'
  AND ComputerName <> 'HALA1-P$station' ORDER BY ID"
echo "== demo done"
