#!/usr/bin/env bash
# Checks the servers' systemd units as install-service.sh writes them: each with @BINDIR@ put to a
# folder holding its program, through "systemd-analyze verify". Any remark of systemd fails: it
# ignores a line it does not understand and still ends with 0.
#   bash scripts/verify-units.sh <unit file>...
# Ends with 77 (ctest's "skipped") when systemd-analyze is not installed.
set -euo pipefail
if ! command -v systemd-analyze >/dev/null 2>&1; then
  echo "verify-units: systemd-analyze is not installed (Debian package systemd): units not checked"
  exit 77
fi
[ $# -gt 0 ] || { echo "usage: verify-units.sh <unit file>..." >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rc=0
for unit in "$@"; do
  name=$(basename "$unit")
  bin=$work/${name%.service}
  mkdir -p "$bin/units"
  # The program named by ExecStart, as a stand-in that does nothing.
  exe=$(sed -n 's|^ExecStart=@BINDIR@/\([^ ]*\).*|\1|p' "$unit")
  [ -n "$exe" ] || { echo "verify-units: $name: no ExecStart=@BINDIR@/<program>"; rc=1; continue; }
  printf '#!/bin/sh\n' >"$bin/$exe"
  chmod 0755 "$bin/$exe"
  sed "s|@BINDIR@|$bin|g" "$unit" >"$bin/units/$name"
  if ! out=$(systemd-analyze verify "$bin/units/$name" 2>&1) || [ -n "$out" ]; then
    echo "verify-units: $name:"
    echo "$out"
    rc=1
  else
    echo "verify-units: $name: ok"
  fi
done
exit $rc
