#!/bin/bash
# vxscore's merge job: puts the shares of JOB-FOLDER/shares together into the class's
# report, JOB-FOLDER/report.html, results.csv and table.txt, the same as one vxscore
# run over all answers. vxscore refuses shares that are missing, given twice or from
# another job, and then writes nothing.
#
#   sbatch --dependency=afterok:ARRAY-JOB vxscore-merge.sbatch JOB-FOLDER
#SBATCH --job-name=vxscore-merge
set -euo pipefail
jobdir=${1:?usage: sbatch vxscore-merge.sbatch JOB-FOLDER}
# shellcheck source=/dev/null
. "$jobdir/job.env"
echo "合并：$(date '+%F %T')"
shopt -s nullglob
parts=("$jobdir"/shares/part-*.json)
# The table through a temporary file, so a refused merge leaves no table either.
status=0
"$vxscore" --merge --csv "$jobdir/results.csv" --html "$jobdir/report.html" "${parts[@]}" \
    >"$jobdir/.table.txt" || status=$?
if [ "$status" -eq 0 ]; then mv "$jobdir/.table.txt" "$jobdir/table.txt"; else rm -f "$jobdir/.table.txt"; fi
exit "$status"
