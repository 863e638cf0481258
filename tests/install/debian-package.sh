#!/bin/bash
# The Debian package, built as `make deb` builds it: what it holds, its computed
# dependencies, its menu entries (desktop-file-validate) and, where lintian is
# installed, no lintian error. Skipped where dpkg-deb is missing.
#
#   debian-package.sh BUILD_DIR
set -euo pipefail
build=$1

for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed" >&2; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(echo "$work"/voxmira_*.deb)
[ -f "$deb" ] || fail "no package was made"

echo "== contents"
dpkg-deb -c "$deb" | awk '{ print ($7 == "->") ? $6 " -> " $8 : $6 }' | sed 's|^\./|/|' | tee "$work/contents"
for entry in \
    "/usr/bin/voxmira -> ../lib/voxmira/voxmira" "/usr/bin/vxscore -> ../lib/voxmira/vxscore" \
    "/usr/bin/qrillo -> ../lib/voxmira/qrillo" "/usr/bin/teacherconsole -> ../lib/voxmira/teacherconsole" \
    "/usr/bin/vxscore-slurm -> ../lib/voxmira/vxscore-slurm" /usr/lib/voxmira/slurm/vxscore-share.sbatch \
    /usr/lib/voxmira/slurm/vxscore-merge.sbatch /usr/share/man/man1/vxscore-slurm.1.gz \
    /usr/lib/voxmira/voxmira /usr/lib/voxmira/nimbrelspeechcore.exe /usr/lib/voxmira/mp3towav.exe \
    "/usr/lib/voxmira/speechcore.ini -> /etc/voxmira/speechcore.ini" /etc/voxmira/speechcore.ini \
    "/usr/lib/voxmira/demo.Mp3 -> ../../share/voxmira/demo.Mp3" \
    "/usr/lib/voxmira/mp3files -> ../../share/voxmira/mp3files" \
    /usr/share/voxmira/mp3files/english_answer.mp3 /usr/share/voxmira/mp3files/english_reference.txt \
    /usr/share/applications/voxmira.desktop /usr/share/applications/qrillo.desktop \
    /usr/share/icons/hicolor/scalable/apps/voxmira.svg /usr/share/icons/hicolor/scalable/apps/qrillo.svg \
    /usr/share/man/man1/vxscore.1.gz /usr/share/man/man1/qrillo.1.gz \
    /usr/share/man/man1/nimbrelspeechcore.exe.1.gz /usr/share/man/man1/mp3towav.exe.1.gz \
    /usr/share/doc/voxmira/copyright; do
    grep -qxF "$entry" "$work/contents" || fail "the package lacks $entry"
done
if grep -Ev '^/(usr|etc)/' "$work/contents"; then fail "files outside /usr and /etc"; fi
if grep -E '\.(txt|wav)$' "$work/contents" | grep -v _reference.txt; then fail "a scoring run's files were packed"; fi

echo "== control"
dpkg-deb -f "$deb" Package Version Depends
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libmpg123-0 libsndfile1 libpocketsphinx3 libzint libespeak-ng1 libsdl2; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qxF /etc/voxmira/speechcore.ini ||
    fail "speechcore.ini is not a conffile"

echo "== menu entries"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/voxmira.desktop" \
    "$work/root/usr/share/applications/qrillo.desktop" || fail "desktop-file-validate"
grep -q '^Name\[zh_CN\]=' "$work/root/usr/share/applications/voxmira.desktop" || fail "no Chinese name"

if command -v lintian >/dev/null; then
    echo "== lintian"
    lintian --allow-root "$deb" | tee "$work/lintian" || true
    if grep -q '^E:' "$work/lintian"; then fail "lintian reports errors"; fi
fi
