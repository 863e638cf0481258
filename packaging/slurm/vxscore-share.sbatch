#!/bin/bash
# One task of vxscore's job array: scores share K of N of the class its job folder
# describes and writes JOB-FOLDER/shares/part-K.json (whole or not at all).
#
#   sbatch --array=1-N [--cpus-per-task=C] vxscore-share.sbatch JOB-FOLDER
#
# vxscore-slurm writes the job folder and submits this for each job; a share that
# failed is run again alone with sbatch --array=K. K is the task's id; N comes from
# the job folder, since SLURM_ARRAY_TASK_COUNT is 1 when a task is rerun alone. The
# task transcribes its share's recordings, as many at once as it has CPUs. An answer
# that cannot be transcribed is a row with its reason; the task fails only when its
# share could not be scored or written.
#SBATCH --job-name=vxscore-share
set -euo pipefail
jobdir=${1:?usage: sbatch --array=1-N vxscore-share.sbatch JOB-FOLDER}
k=${SLURM_ARRAY_TASK_ID:?not a task of a job array}
# shellcheck source=/dev/null
. "$jobdir/job.env" # vxscore, language, shares, reference, options
echo "第 $k/$shares 份：$(hostname -s)，${SLURM_CPUS_PER_TASK:-1} 个处理器，$(date '+%F %T')"
exec "$vxscore" --lang "$language" --shard "$k/$shares" --jobs "${SLURM_CPUS_PER_TASK:-1}" \
    --json "$(printf '%s/shares/part-%04d.json' "$jobdir" "$k")" "${options[@]}" \
    --answers-from "$jobdir/answers.list" "$reference"
