#!/bin/bash
# The installed programs, run by a user who cannot write their folder: Voxmira's export
# from the command line, a scoring run (test_installedrun) and vxscore. Nothing may be
# written into the installation; the files appear in the user's data folder, and the
# administrator's writable "voxmira.log" in the program folder is appended to in place.
#
#   installed-program.sh BUILD_DIR TEST_INSTALLEDRUN
#
# Needs root (to install and to run as nobody); the scoring run ends speech cores by
# name, so ctest runs this in namespaces of its own (run-isolated.sh).
set -euo pipefail
build=$1
installedrun=$2

if [ "$(id -u)" -ne 0 ] || ! setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    echo "skipped: installing and running as the user nobody needs root" >&2
    exit 77
fi

work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
prefix=$work/prefix
home=$work/home
data=$home/data/voxmira
program=$prefix/lib/voxmira

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
printf 'prepared by the administrator\r\n' >"$program/voxmira.log"
chmod -R a-w "$prefix"
chmod 666 "$program/voxmira.log"
mkdir -p "$home/recordings" "$home/runtime"
chmod 700 "$home/runtime"
cp "$prefix/share/voxmira/mp3files/english_answer.mp3" "$home/recordings/"
chown -R nobody:nogroup "$home"

# Everything of the installation but the prepared log: names, kinds, sizes, modes, times.
snapshot() { find "$prefix" ! -name voxmira.log -printf '%p %y %s %m %T@ %l\n' | sort; }
before=$(snapshot)

as_teacher() {
    (cd "$home" && setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all -- \
        env -i HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
        PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
        VX_INSTALLED_PROGRAM_DIR="$program" "$@")
}

echo "== voxmira /file: /export"
as_teacher "$prefix/bin/voxmira" "/file:$home/recordings/english_answer.mp3" /export ||
    fail "the export ended with status $?"
[ -s "$home/recordings/english_answer.mp3new.mp3" ] || fail "no trimmed copy beside the recording"
grep -q '新时长' "$data/log.txt" || fail "no export record in the data folder"
[ -d "$data/export_mp3_files" ] || fail "no export folder in the data folder"
cmp -s "$prefix/share/voxmira/mp3files/english_answer.mp3" "$data/mp3files/english_answer.mp3" ||
    fail "the demo recordings were not copied into the data folder"

echo "== a scoring run"
as_teacher "$installedrun" || fail "the scoring run failed"

echo "== vxscore"
table=$(as_teacher "$prefix/bin/vxscore" --lang en --jobs 1 "$data/mp3files/english_reference.txt" \
    "$home/recordings/english_answer.mp3" 2>&1) || fail "vxscore ended with status $?: $table"
grep -q 'english_answer.mp3 *[0-9]*%' <<<"$table" || fail "vxscore printed no score: $table"

echo "== nothing written into the installation"
after=$(snapshot)
[ "$before" == "$after" ] || fail "the installation changed: $(diff <(echo "$before") <(echo "$after"))"
[ "$(grep -c $'\r$' "$program/voxmira.log")" -eq 2 ] || fail "the prepared log did not get exactly one line"
ls -A "$data"
