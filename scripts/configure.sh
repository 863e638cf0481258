#!/usr/bin/env bash
# scripts/configure.sh BUILD_DIR BUILD_TYPE [BUILD_TESTING [CMAKE_OPTION...]]
#
# Configures the build folder with Ninja when it has not been, or when the build type,
# BUILD_TESTING (ON/OFF; empty keeps what the folder has) or the further options
# ("-DVX_SANITIZE=address,undefined") differ from what it was configured with, so
# `make BUILD_TYPE=Debug` after a release build really builds for debugging. A new
# folder without BUILD_TESTING builds the programs alone.
set -euo pipefail
dir=$1 type=$2 testing=${3:-}
shift $(($# < 3 ? $# : 3))
options="$*"
cache=$dir/CMakeCache.txt
stamp=$dir/.configure-options # the further options of the last configuration

cached() { sed -n "s/^$1:[A-Z]*=//p" "$cache" 2>/dev/null; }

if [ -f "$dir/build.ninja" ] && [ "$(cached CMAKE_BUILD_TYPE)" = "$type" ] &&
   { [ -z "$testing" ] || [ "$(cached BUILD_TESTING)" = "$testing" ]; } &&
   [ "$(cat "$stamp" 2>/dev/null)" = "$options" ]; then
  exit 0
fi
[ -z "$testing" ] && [ ! -f "$cache" ] && testing=OFF
args=(-DCMAKE_BUILD_TYPE="$type")
[ -n "$testing" ] && args+=(-DBUILD_TESTING="$testing")
# Options given before and not now go back to their defaults.
for previous in $(cat "$stamp" 2>/dev/null); do
  name=${previous%%=*}
  case " $options " in *" $name="*) ;; *) args+=("-U${name#-D}") ;; esac
done
# shellcheck disable=SC2206 # the options are words, as on a command line
[ -n "$options" ] && args+=($options)
cmake -S . -B "$dir" -G Ninja "${args[@]}"
mkdir -p "$dir" && printf '%s' "$options" > "$stamp"
