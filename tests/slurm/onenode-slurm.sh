# A one-node Slurm cluster of its own, from Debian's slurmctld, slurmd and munge, for
# the tests and the benchmark. Sourced by bash:
#
#   . onenode-slurm.sh
#   slurm_can_start || { echo "skipped: $slurm_skip_reason"; exit 77; }
#   slurm_start FOLDER     # configuration, key, state, sockets, pids and logs in FOLDER;
#                          # exports SLURM_CONF; waits until the node is idle
#   ...sbatch, squeue...
#   slurm_stop FOLDER      # ends the daemons it started by their pids, checks they are gone
#
# Needs root (the daemons run as root: SlurmUser=root, munged with a key of its own).
# The ports are the defaults unless SLURM_TEST_PORT is set (the controller's; the
# node's is the next): a test in a network namespace of its own meets no one there.
# Without systemd or cgroups: proctrack/linuxproc, task/none.

slurm_skip_reason=""

slurm_can_start() {
    local program
    if [ "$(id -u)" -ne 0 ] || ! awk '$1 == 0 && $2 == 0 { found = 1 } END { exit !found }' /proc/self/uid_map; then
        slurm_skip_reason="Slurm's daemons need root"
        return 1
    fi
    for program in munged slurmctld slurmd sbatch sinfo squeue scontrol; do
        if ! command -v "$program" >/dev/null; then
            slurm_skip_reason="$program is not installed (Debian: slurmctld slurmd slurm-client munge)"
            return 1
        fi
    done
}

# Waits up to $1 tenths of a second for the command to succeed.
slurm_wait_for() {
    local tenths=$1
    shift
    while ! "$@" 2>/dev/null; do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
    done
}

slurm_node_idle() {
    [ "$(sinfo -h -o %T)" = idle ]
}

slurm_start() {
    local dir port
    dir=$(realpath "$1")
    port=${SLURM_TEST_PORT:-6817}
    # munged wants its socket's folder, and every one above it, open to all; mktemp -d
    # makes a folder 0700.
    chmod 0755 "$dir"
    mkdir -p "$dir/state" "$dir/spool"
    head -c 1024 /dev/urandom >"$dir/munge.key"
    chmod 0400 "$dir/munge.key"
    munged --socket="$dir/munge.socket" --pid-file="$dir/munged.pid" --seed-file="$dir/munge.seed" \
        --log-file="$dir/munged.log" --key-file="$dir/munge.key" || {
        echo "munged did not start: $(tail -n 3 "$dir/munged.log" 2>/dev/null)" >&2
        return 1
    }
    cat >"$dir/slurm.conf" <<EOF
ClusterName=vxtest
SlurmctldHost=$(hostname -s)(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
AuthInfo=socket=$dir/munge.socket
CredType=cred/munge
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerParameters=sched_interval=1
NodeName=$(hostname -s) NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=main Nodes=$(hostname -s) Default=YES MaxTime=INFINITE State=UP
EOF
    export SLURM_CONF=$dir/slurm.conf
    # An absolute -f: slurmd changes its folder and would not find a relative one.
    slurmctld -f "$SLURM_CONF" && slurmd -f "$SLURM_CONF" || {
        echo "Slurm's daemons did not start: $(tail -n 5 "$dir"/slurm*.log 2>/dev/null)" >&2
        return 1
    }
    if ! slurm_wait_for 300 slurm_node_idle || ! [ -s "$dir/slurmctld.pid" ] || ! [ -s "$dir/slurmd.pid" ]; then
        echo "the node did not come up: $(sinfo 2>&1); $(tail -n 5 "$dir"/slurm*.log 2>/dev/null)" >&2
        return 1
    fi
}

slurm_stop() {
    local dir daemon pid left=""
    dir=$(realpath "$1")
    for daemon in slurmd slurmctld munged; do
        [ -s "$dir/$daemon.pid" ] || continue
        pid=$(<"$dir/$daemon.pid")
        kill "$pid" 2>/dev/null || continue
        slurm_wait_for 200 eval "! kill -0 $pid" || left="$left $daemon($pid)"
    done
    if [ -n "$left" ]; then
        echo "still running after the end:$left" >&2
        return 1
    fi
}
