#!/bin/bash
# vxscore on a one-node Slurm cluster against one vxscore run on the same machine, side
# by side, and the figure of the throughput model (docs/throughput.md): the CPU time the
# converter and the speech core take per second of audio.
#
#   one      vxscore --fresh --jobs $(nproc) over the 40-answer class of the Slurm test
#   slurm    the same class through vxscore-slurm --fresh --wait, 4 shares, 1 CPU each
#            (as many at once as the one run), from submission to the merged report
#   cached   both again over the transcripts the runs kept beside the recordings: Slurm's
#            own overhead (submission, starting tasks, the merge job) without the decoding
#   minute   four one-minute answers (LibriVox sentences joined with sox), vxscore --fresh
#            --jobs $(nproc), one recogniser per answer as on a busy cluster node: CPU
#            seconds (user + system of vxscore and every program it ran)
#            per second of audio, the c of the model, and the wall time per answer
#
# Rounds are interleaved; wall times count with their fastest round. Then the cost of
# 100,000 one-minute answers on 10, 50 and 200 nodes of CORES_PER_NODE cores (default 32).
# Needs root and a network namespace of its own, like the Slurm test:
#
#   tests/common/run-isolated.sh bench/slurm_throughput.sh PROGRAM_FOLDER [ROUNDS]
set -euo pipefail
programs=$(realpath "$1")
rounds=${2:-2}
cores_per_node=${CORES_PER_NODE:-32}
here=$(dirname "$(realpath "$0")")
slurm_tests=$here/../tests/slurm
. "$slurm_tests/onenode-slurm.sh"
slurm_can_start || { echo "skipped: $slurm_skip_reason" >&2; exit 77; }
[ "$(ip -o link show | wc -l)" -eq 1 ] || { echo "run it through tests/common/run-isolated.sh" >&2; exit 77; }
ip addr add 127.0.0.2/8 dev lo # see tests/slurm/slurm-class.sh

work=$(mktemp -d /tmp/vxslurmbench.XXXXXX)
chmod 0755 "$work"
trap 'slurm_stop "$work/cluster"; rm -rf "$work"' EXIT
cd "$work"
"$slurm_tests/make-class.sh" "$work"
mkdir cluster minute
slurm_start "$work/cluster"

librivox=/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-
parts=()
for clip in 0870 0880 0890 0920 0930; do parts+=("$librivox$clip.wav"); done
for n in 1 2 3 4; do # the five sentences (24.7 s) thrice, cut at 60 s
    sox "${parts[@]}" "${parts[@]}" "${parts[@]}" "minute/answer-$n.wav" trim 0 60
    lame --quiet -b 64 "minute/answer-$n.wav" "minute/answer-$n.mp3" && rm "minute/answer-$n.wav"
done
printf 'he was not an ill disposed young man\n' >lesson.txt

find answers -type f -print0 >answers.list # before any run leaves transcripts beside them
recorded_seconds=$(while IFS= read -r -d '' file; do
    ffprobe -v error -show_entries format=duration -of csv=p=0 "$file" 2>/dev/null || true
done <answers.list |
    awk '{ s += $1 } END { printf "%.1f", s }')

calc() { awk "BEGIN { printf \"$1\", $2 }"; }
best() { printf '%s\n' "$@" | sort -g | head -n 1; }
# Wall seconds, then CPU seconds of the command and every program it waited for
# (bash's time counts the children's user and system time).
timed() {
    local TIMEFORMAT='%R %U %S'
    { time "$@" >/dev/null 2>&1; } 2>"$work/time" || true
    awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time"
}

one=() slurm=() one_cached=() slurm_cached=() minute=() minute_cpu=()
for round in $(seq "$rounds"); do
    read -r wall cpu < <(timed "$programs/vxscore" --lang en --fresh --jobs "$(nproc)" --csv one.csv \
        --answers-from answers.list reference/lesson.mp3)
    one+=("$wall")
    echo "round $round  one run:  ${wall} s, ${cpu} CPU s"
    rm -rf job
    read -r wall _ < <(timed "$programs/vxscore-slurm" --lang en --fresh --shares 4 --job-folder "$work/job" \
        --wait reference/lesson.mp3 answers)
    [ -s job/report.html ] || { echo "the Slurm job wrote no report: $(cat job/logs/*.log)" >&2; exit 1; }
    slurm+=("$wall")
    echo "round $round  slurm:    ${wall} s"
    # Again over the transcripts now kept beside the recordings: what is left is Slurm's
    # own work (submitting, starting the tasks and the merge) against one run's.
    read -r wall _ < <(timed "$programs/vxscore" --lang en --jobs "$(nproc)" --csv one.csv \
        --answers-from answers.list reference/lesson.mp3)
    one_cached+=("$wall")
    rm -rf job
    read -r wall _ < <(timed "$programs/vxscore-slurm" --lang en --shares 4 --job-folder "$work/job" \
        --wait reference/lesson.mp3 answers)
    [ -s job/report.html ] || { echo "the Slurm job wrote no report: $(cat job/logs/*.log)" >&2; exit 1; }
    slurm_cached+=("$wall")
    echo "round $round  cached:   one run ${one_cached[-1]} s, slurm ${wall} s"
    read -r wall cpu < <(timed "$programs/vxscore" --lang en --fresh --jobs "$(nproc)" lesson.txt \
        minute/*.mp3)
    minute+=("$wall") minute_cpu+=("$cpu")
    echo "round $round  minute:   ${wall} s, ${cpu} CPU s for 4 x 60 s"
done

one_best=$(best "${one[@]}")
slurm_best=$(best "${slurm[@]}")
c=$(calc %.4f "$(best "${minute_cpu[@]}") / 240")
echo
echo "40 answers (${recorded_seconds} s of recordings), $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "  one vxscore --jobs $(nproc) run:          ${one_best} s"
echo "  vxscore-slurm, 4 shares, one node:  ${slurm_best} s"
echo "  over kept transcripts: one run $(best "${one_cached[@]}") s, vxscore-slurm $(best "${slurm_cached[@]}") s" \
    "(Slurm's own overhead $(calc %.1f "$(best "${slurm_cached[@]}") - $(best "${one_cached[@]}")") s)"
echo "one-minute answers: c = ${c} CPU s per second of audio; $(calc %.1f "$(best "${minute[@]}") / 4") s wall each"
echo
echo "100,000 one-minute answers, ${cores_per_node} cores a node: answers per hour = nodes x cores x 3600 / (c x 60)"
printf '%6s %16s %14s %12s\n' nodes "answers/hour" hours "core-hours"
for nodes in 10 50 200; do
    rate=$(calc %.0f "$nodes * $cores_per_node * 3600 / ($c * 60)")
    printf '%6s %16s %14s %12s\n' "$nodes" "$rate" "$(calc %.2f "100000 / $rate")" "$(calc %.0f "100000 * $c * 60 / 3600")"
done
