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
  xvfb libxtst-dev qt6-qpa-plugins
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
# The SQLite ODBC driver must be known to unixODBC under the name SQLite3.
if ! odbcinst -q -d -n SQLite3 >/dev/null 2>&1; then
  lib=$(find /usr/lib -name libsqlite3odbc.so 2>/dev/null | head -n 1)
  tmp=$(mktemp)
  printf '[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%s\nSetup=%s\n' "$lib" "$lib" > "$tmp"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO odbcinst -i -d -f "$tmp" >/dev/null
  rm -f "$tmp"
fi
# The server's driver must be known to unixODBC under the name FreeTDS (the
# package registers it; an install without that registration gets it here).
if ! odbcinst -q -d -n FreeTDS >/dev/null 2>&1; then
  lib=$(find /usr/lib -name libtdsodbc.so 2>/dev/null | head -n 1)
  setup=$(find /usr/lib -name libtdsS.so 2>/dev/null | head -n 1)
  tmp=$(mktemp)
  printf '[FreeTDS]\nDescription=TDS driver (Sybase/MS SQL)\nDriver=%s\nSetup=%s\n' "$lib" "${setup:-$lib}" > "$tmp"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO odbcinst -i -d -f "$tmp" >/dev/null
  rm -f "$tmp"
fi
