#!/bin/sh
# Runs a test in PID and network namespaces of its own, so that ending programs by
# name reaches only the test's own processes and its UDP ports meet no one else's.
# Exits 77 (ctest's skip) where such namespaces cannot be made.
inner='ip link set lo up 2>/dev/null; exec "$@"'
for how in "" "--user --map-root-user"; do
    # shellcheck disable=SC2086
    if unshare $how --pid --fork --mount-proc --net true 2>/dev/null; then
        # shellcheck disable=SC2086
        exec unshare $how --pid --fork --mount-proc --net --kill-child sh -c "$inner" sh "$@"
    fi
done
echo "skipped: this machine cannot give the test PID and network namespaces of its own" >&2
exit 77
