#!/bin/sh
# Runs a test in network and process namespaces of its own: the UDP ports it binds
# (8848, 7788) and the programs it ends by name are then its own, so it can run beside
# other tests and other checkouts. Where namespaces cannot be made (no root), the test
# runs as it is, guarded only by its ctest resource locks.
if unshare --net --pid --fork --mount-proc true 2>/dev/null; then
    exec unshare --net --pid --fork --mount-proc --kill-child \
        sh -c 'ip link set lo up && "$@"' isolated "$@"
fi
echo "isolated.sh: cannot make namespaces here; running in the shared ones" >&2
exec "$@"
