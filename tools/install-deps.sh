#!/usr/bin/env bash
# Installs the Debian packages the program, its demo and its tests need.
# Safe to run again: it installs only what is missing.
set -euo pipefail
packages=(
  g++ cmake make pkg-config
  qt6-base-dev libqt6sql6-odbc
  unixodbc unixodbc-dev odbcinst libsqliteodbc sqlite3 libsqlite3-dev tdsodbc
  libqrencode-dev
  fonts-noto-core fonts-liberation2 fonts-dejavu-core
  zbar-tools poppler-utils
  xvfb libxtst-dev qt6-qpa-plugins openbox strace
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Registers an ODBC driver with unixODBC under a name, unless it is known
# already: the name, the driver library and its setup library (file names).
register_driver() {
  local name=$1 driver=$2 setup=$3 lib setuplib tmp SUDO=""
  odbcinst -q -d -n "$name" >/dev/null 2>&1 && return 0
  lib=$(find /usr/lib -name "$driver" 2>/dev/null | head -n 1)
  setuplib=$(find /usr/lib -name "$setup" 2>/dev/null | head -n 1)
  tmp=$(mktemp)
  printf '[%s]\nDescription=%s ODBC Driver\nDriver=%s\nSetup=%s\n' "$name" "$name" "$lib" "${setuplib:-$lib}" > "$tmp"
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO odbcinst -i -d -f "$tmp" >/dev/null
  rm -f "$tmp"
}
# The embedded database's driver is known as SQLite3; the server's as
# FreeTDS (its package registers it; an install without that gets it here).
register_driver SQLite3 libsqlite3odbc.so libsqlite3odbc.so
register_driver FreeTDS libtdsodbc.so libtdsS.so
