#!/bin/bash
# A district's exam on a real Slurm cluster of one node, started here from Debian's
# packages: 40 answers (LibriVox sentences encoded now as MP3 and WAV, in two folders,
# some text answers, one broken file) against a recorded reference, scored as 4 shares
# through vxscore-slurm; the merged table, CSV and report must be those of one vxscore
# run over the same answers. Then a second job whose share 3 fails on purpose: no
# report, a merge that names the missing share, the share rerun alone
# (sbatch --array=3), merged again, the same report.
#
#   slurm-class.sh PROGRAM_FOLDER      (in a network namespace of its own: run-isolated.sh)
#
# Skipped (exit 77, with the reason) where Slurm cannot start: not root, packages
# missing, no namespace of its own. VX_KEEP=1 keeps the work folder.
set -euo pipefail
programs=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
. "$here/onenode-slurm.sh"

slurm_can_start || { echo "skipped: $slurm_skip_reason" >&2; exit 77; }
if [ "$(ip -o link show | wc -l)" -ne 1 ]; then
    echo "skipped: needs a network namespace of its own (tests/common/run-isolated.sh)" >&2
    exit 77
fi
# Slurm binds its ports through getaddrinfo(AI_ADDRCONFIG), which finds no IPv4 in a
# namespace whose only address is 127.0.0.1; a second loopback address is enough.
ip addr add 127.0.0.2/8 dev lo

work=$(mktemp -d /tmp/vxslurm.XXXXXX)
chmod 0755 "$work" # munged wants every folder above its socket open to all
cleanup() {
    local status=$?
    slurm_stop "$work/cluster" || status=1
    if [ "${VX_KEEP:-}" = 1 ]; then echo "kept: $work" >&2; else rm -rf "$work"; fi
    exit "$status"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
cd "$work"

echo "== the class"
"$here/make-class.sh" "$work" || fail "the class could not be made"

echo "== a one-node cluster"
mkdir cluster
slurm_start "$work/cluster" || fail "the cluster did not start"
sinfo

echo "== 4 shares through vxscore-slurm"
start=$(date +%s%N)
"$programs/vxscore-slurm" --lang en --shares 4 --job-folder "$work/job1" --wait reference/lesson.mp3 answers |
    tee submit1.txt || fail "vxscore-slurm: $(cat job1/logs/*.log)"
slurm_ms=$((($(date +%s%N) - start) / 1000000))
grep -q '^作业数组：[0-9]' submit1.txt || fail "no job id printed"
grep -q "^报告：$work/job1/report.html" submit1.txt || fail "where the report will be is not printed"
[ "$(tr -cd '\0' <job1/answers.list | wc -c)" -eq 40 ] || fail "not 40 answers listed"
ls job1/shares/part-000{1,2,3,4}.json >/dev/null || fail "a share's file is missing"

echo "== one vxscore run over the same answers"
start=$(date +%s%N)
status=0
# Its report in a folder beside the job folders, so its links to the recordings, relative
# to the report, read the same.
mkdir -p onerun
"$programs/vxscore" --lang en --jobs 2 --csv one.csv --html onerun/one.html --answers-from job1/answers.list \
    "$work/reference/lesson.mp3" >one-table.txt 2>one.err || status=$?
one_ms=$((($(date +%s%N) - start) / 1000000))
[ "$status" -eq 1 ] || fail "one run: status $status, not 1 for the broken answer: $(cat one.err)"

same_report() { # JOB-FOLDER
    cmp "$1/results.csv" one.csv || fail "$1: the CSV differs from one run's"
    cmp "$1/table.txt" one-table.txt || fail "$1: the table differs from one run's"
    # The one stamp the report may differ in: when it was made.
    stamp='s/ · [0-9]\{4\}-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]<\/p>/ · TIME<\/p>/'
    cmp <(sed "$stamp" "$1/report.html") <(sed "$stamp" onerun/one.html) || fail "$1: the report differs from one run's"
    grep -q "评分完成：40 份答卷，38 份有得分，1 份无得分，1 份失败" "$1/logs/merge.log" ||
        fail "$1: the class's figures: $(tail -n 3 "$1/logs/merge.log")"
}
same_report job1
[ "$(grep -c '^"' one.csv)" -eq 40 ] || fail "not 40 rows"
grep -q '^".*broken.mp3",.*mp3towav' one.csv || fail "the broken file's row has no reason"
[ "$(grep -c ',true,' one.csv)" -eq 38 ] || fail "not 38 answers with a score"
echo "time: 40 answers as 4 shares on the one-node cluster, transcribed: $slurm_ms ms;" \
    "one vxscore --jobs 2 run over the transcripts kept beside them: $one_ms ms"

echo "== share 3 fails on purpose, is rerun alone, merged again"
mkdir -p job2/shares/part-0003.json # the task cannot put its file there
status=0
"$programs/vxscore-slurm" --lang en --shares 4 --job-folder "$work/job2" --wait reference/lesson.mp3 answers \
    >submit2.txt 2>&1 || status=$?
cat submit2.txt
[ "$status" -ne 0 ] || fail "vxscore-slurm succeeded although share 3 failed"
cmp job1/answers.list job2/answers.list || fail "the second listing differs (the kept transcripts or WAV copies counted?)"
[ ! -e job2/report.html ] && [ ! -e job2/results.csv ] || fail "a report was written without share 3"
status=0
"$programs/vxscore" --merge --csv job2/partial.csv job2/shares/part-000{1,2,4}.json 2>partial.err || status=$?
[ "$status" -eq 1 ] && grep -q "缺第 3 份" partial.err || fail "a merge without share 3: $(cat partial.err)"
[ ! -e job2/partial.csv ] || fail "a partial CSV was written"

rmdir job2/shares/part-0003.json
sbatch --wait --array=3 job2/share.sbatch || fail "the rerun of share 3: $(cat job2/logs/share-3.log)"
sbatch --wait job2/merge.sbatch || fail "the merge after the rerun: $(cat job2/logs/merge.log)"
same_report job2
echo "PASS"
