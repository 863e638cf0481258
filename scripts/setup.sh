#!/usr/bin/env bash
# Installs the Debian packages a purpose needs; does nothing when they are installed.
#
#   scripts/setup.sh run     build the programs and the demo recordings, and run them
#   scripts/setup.sh test    build and run the tests and the format check
#   scripts/setup.sh bench   the benchmarks' peers (make bench)
#   scripts/setup.sh deb     build and check the Debian package (make deb)
#
# Several purposes may be given; without one, every purpose is installed.
set -euo pipefail

# Building the programs, their libraries, and the demo recordings spoken at build time.
run=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools
  libsdl2-dev libmpg123-dev libsndfile1-dev libsoxr-dev libuchardet-dev libzint-dev
  libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us
  libespeak-ng-dev espeak-ng-data
  fonts-noto-cjk xdg-utils
  # Qt's own dialogs and buttons in Chinese
  qt6-translations-l10n
  # demo/make-demo.sh: spoken with espeak-ng, paused with sox, encoded with lame; the
  # LibriVox answer comes from pocketsphinx-testdata
  espeak-ng sox lame pocketsphinx-testdata
)
test=(
  # test libraries (GoogleTest; zbar reads QR codes back; xcb talks to Xvfb)
  libgtest-dev libzbar-dev libxcb1-dev
  # recordings made at test time, and the LibriVox speech
  sox lame mpg123 ffmpeg espeak-ng pocketsphinx-testdata
  # more human voices: the channel names alsa-utils speaks (/usr/share/sounds/alsa)
  alsa-utils
  # namespaces and users (tests/common), an X server, the report's browser
  iproute2 util-linux xvfb chromium
  # the include graph and the format check
  python3 clang-format
  # a one-node Slurm cluster for the test of vxscore-slurm (tests/slurm)
  slurmctld slurmd slurm-client munge
)
bench=(
  # the peers the benchmarks are compared with
  pocketsphinx mp3splt mpg123 ffmpeg xvfb libxcb1-dev
  # the ALSA voices, real speech read as written (bench_doubtfulwords, bench_expectedtext)
  alsa-utils
)
deb=(
  # CPack's dependencies (dpkg-shlibdeps) and the package's checks
  dpkg-dev lintian desktop-file-utils
)

purposes=("$@")
[ ${#purposes[@]} -eq 0 ] && purposes=(run test bench deb)
packages=()
for purpose in "${purposes[@]}"; do
  case "$purpose" in
    run) packages+=("${run[@]}") ;;
    test) packages+=("${test[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    deb) packages+=("${deb[@]}") ;;
    *) echo "usage: $0 [run|test|bench|deb]..." >&2; exit 2 ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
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
