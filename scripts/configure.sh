#!/usr/bin/env bash
# scripts/configure.sh BUILD_DIR BUILD_TYPE [BUILD_TESTING]
#
# Configures the build folder with Ninja when it has not been, or when the build type or
# BUILD_TESTING (ON/OFF; empty keeps what the folder has) differs from its cache, so
# `make BUILD_TYPE=Debug` after a release build really builds for debugging. A new
# folder without BUILD_TESTING builds the programs alone.
set -euo pipefail
dir=$1 type=$2 testing=${3:-}
cache=$dir/CMakeCache.txt

cached() { sed -n "s/^$1:[A-Z]*=//p" "$cache" 2>/dev/null; }

if [ -f "$dir/build.ninja" ] && [ "$(cached CMAKE_BUILD_TYPE)" = "$type" ] &&
   { [ -z "$testing" ] || [ "$(cached BUILD_TESTING)" = "$testing" ]; }; then
  exit 0
fi
[ -z "$testing" ] && [ ! -f "$cache" ] && testing=OFF
args=(-DCMAKE_BUILD_TYPE="$type")
[ -n "$testing" ] && args+=(-DBUILD_TESTING="$testing")
exec cmake -S . -B "$dir" -G Ninja "${args[@]}"
