#!/usr/bin/env bash
# Opens the program on the demo shop: installs what is missing, builds,
# creates the demo database and the data source "dsnORVEL_X3" for it when
# that data source does not exist yet (an existing one is never changed).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/tools/install-deps.sh"
# The program alone: its tests and benchmarks are built by .ci/run.
bash "$here/tools/build.sh" quennor
data="${XDG_DATA_HOME:-$HOME/.local/share}/Quennor"
mkdir -p "$data"
if ! odbcinst -q -s -n dsnORVEL_X3 >/dev/null 2>&1; then
  if [ ! -f "$data/demo.db" ]; then
    sqlite3 -bail "$data/demo.db" < "$here/db/schema.sql"
    sqlite3 -bail "$data/demo.db" < "$here/db/demo.sql"
    # Write-ahead log: a report or a long search never holds up a till's
    # save. All tills of this file must run on this computer.
    sqlite3 -bail "$data/demo.db" 'PRAGMA journal_mode=WAL;' >/dev/null
  fi
  tmp=$(mktemp)
  printf '[dsnORVEL_X3]\nDescription=Quennor demo shop\nDriver=SQLite3\nDatabase=%s\nTimeout=30000\n' "$data/demo.db" > "$tmp"
  odbcinst -i -s -h -f "$tmp" >/dev/null
  rm -f "$tmp"
  echo "Created the demo shop in $data/demo.db and the data source dsnORVEL_X3."
fi
exec "$here/build/quennor"
