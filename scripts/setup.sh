#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Does nothing when every package is already installed.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format
  # libraries
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsdl2-dev libmpg123-dev libsndfile1-dev libsoxr-dev
  libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us
  libespeak-ng-dev espeak-ng-data libzint-dev libuchardet-dev
  fonts-noto-cjk xdg-utils
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  libzbar-dev zbar-tools pocketsphinx-testdata pocketsphinx
  sox lame mpg123 ffmpeg espeak-ng mp3splt
  xvfb xauth imagemagick libxcb1-dev iproute2 util-linux python3
  chromium
  # a one-node Slurm cluster for the test of vxscore-slurm (tests/slurm)
  slurmctld slurmd slurm-client munge
  # the Debian package (make deb) and its checks
  dpkg-dev lintian desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install packages" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
