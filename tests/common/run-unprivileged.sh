#!/bin/sh
# Runs a test as a user without special rights, so that permission bits hold: root
# (for whom they do not) runs it as nobody; any other user runs it as itself.
# Exits 77 (ctest's skip), saying why, where root cannot give up its rights or where
# nobody cannot reach the test's files: the test program, the folder it runs in, and
# the temporary folder it writes to (a checkout under a private home, say).
[ "$(id -u)" -ne 0 ] && exec "$@"
drop="setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all"
skip() {
    echo "skipped: $*" >&2
    exit 77
}
$drop true 2>/dev/null || skip "cannot run as the user nobody here"
$drop test -x "$1" || skip "the user nobody cannot run $1 (a folder on its way is closed to it)"
$drop test -x "$PWD" || skip "the user nobody cannot enter the test's folder $PWD"
tmp=${TMPDIR:-/tmp}
$drop test -w "$tmp" -a -x "$tmp" || skip "the user nobody cannot write to the temporary folder $tmp"
exec $drop -- "$@"
