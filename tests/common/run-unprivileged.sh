#!/bin/sh
# Runs a test as a user without special rights, so that permission bits hold: root
# (for whom they do not) runs it as nobody; any other user runs it as itself.
# Exits 77 (ctest's skip) where root cannot give up its rights.
[ "$(id -u)" -ne 0 ] && exec "$@"
drop="setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all"
if ! $drop true 2>/dev/null; then
    echo "skipped: cannot run as the user nobody here" >&2
    exit 77
fi
exec $drop -- "$@"
