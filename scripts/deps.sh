#!/bin/sh
# Installs the Debian packages the build and the tests need, only those missing.
set -e
PKGS="cmake g++ make pkg-config libgtest-dev libgmock-dev libvterm-dev python3 python3-dbf python3-dbfread shapelib"
# `deps.sh bench` adds the peers the benchmarks measure against.
[ "$1" = bench ] && PKGS="$PKGS ripgrep gdal-bin"
missing=""
for p in $PKGS; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq $missing
