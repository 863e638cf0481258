#!/bin/bash
# Makes the class the Slurm test and benchmark score, in FOLDER: reference/lesson.mp3
# (a LibriVox sentence of pocketsphinx-testdata, encoded now) and answers/ with 40
# answers in two folders: the five sentences encoded at six bit rates (30 MP3), four as
# WAV, five text answers (one without words) and one broken MP3. Names with spaces and
# Chinese characters, as a school's folders have them.
#
#   make-class.sh FOLDER
set -euo pipefail
cd "$1"
librivox=/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-
clips=(0870 0880 0890 0920 0930)
mkdir -p reference "answers/class a" answers/class-b
lame --quiet -b 64 "${librivox}0880.wav" reference/lesson.mp3
n=0
for rate in 32 48 64 96 128 160; do
    for clip in "${clips[@]}"; do
        n=$((n + 1))
        folder="answers/class a"
        [ $((n % 2)) -eq 0 ] && folder=answers/class-b
        lame --quiet -b "$rate" "$librivox$clip.wav" "$folder/student $n.mp3"
    done
done
for clip in 0870 0880 0890 0920; do
    cp "$librivox$clip.wav" "answers/class-b/学生-$clip.wav"
done
printf 'he was not an ill disposed young man\n' >"answers/class a/text-1.txt"
printf 'he was an ill young man\r\n' >"answers/class a/text-2.txt"
printf 'she was not a young man\n' >answers/class-b/text-3.txt
printf '\n' >answers/class-b/text-4.txt
printf 'he was not an ill disposed young man and more\n' >answers/class-b/text-5.txt
head -c 30000 /dev/zero | tr '\0' '3' >answers/class-b/broken.mp3
[ "$(find answers -type f | wc -l)" -eq 40 ]
