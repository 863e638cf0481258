#!/usr/bin/env bash
# Speaks the demo recordings into the program folder: "demo.Mp3", and in "mp3files"
# a few students' answers with their reference texts. espeak-ng speaks, sox adds the
# pauses a student makes, lame encodes. English is spoken by eSpeak NG's Klatt voice
# "en-us+klatt2": PocketSphinx's English model hears its default voice so poorly (half
# the words of a perfect reading lost) that the demo would score the recogniser, not
# the slips the answer holds.
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)
out=$1
mkdir -p "$out/mp3files"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# speak VOICE TEXT WAV: one sentence at 22.05 kHz mono.
speak() { espeak-ng -v "$1" -s 150 -w "$3" "$2"; }

# record VOICE OUT.mp3 SENTENCE...: the sentences with pauses of 0.4 s to 2.5 s between them.
record() {
    local voice=$1 target=$2
    shift 2
    local parts=() i=0 pause
    sox -n -r 22050 -c 1 "$tmp/lead.wav" trim 0 0.8
    parts+=("$tmp/lead.wav")
    for sentence in "$@"; do
        speak "$voice" "$sentence" "$tmp/s$i.wav"
        parts+=("$tmp/s$i.wav")
        pause=$(( (i % 3) * 10 + 4 ))
        sox -n -r 22050 -c 1 "$tmp/p$i.wav" trim 0 "0.$pause"
        [ $((i % 2)) -eq 1 ] && sox -n -r 22050 -c 1 "$tmp/p$i.wav" trim 0 2.5
        parts+=("$tmp/p$i.wav")
        i=$((i + 1))
    done
    sox "${parts[@]}" "$tmp/all.wav"
    lame --quiet -b 64 "$tmp/all.wav" "$target"
}

# The answer's sentences are the reference's with a student's slips.
record en-us+klatt2 "$out/demo.Mp3" "Good morning everyone." "Today I want to talk about my hometown." \
    "It is a small city near the sea." "Thank you for listening."
record en-us+klatt2 "$out/mp3files/english_answer.mp3" "I like to read books in the library." \
    "Every weekend I go there with my brother." "We read stories and we learn new words."
cp "$src/english_reference.txt" "$out/mp3files/english_reference.txt"
record en-us+klatt2 "$out/mp3files/english_teacher.mp3" "I like to read books in the library." \
    "Every weekend I go there with my friends." "We read stories and learn many new words."
record cmn "$out/mp3files/chinese_answer.mp3" "我每天早上七点起床。" "然后我和妈妈一起吃早饭。" "我喜欢学习中文。"
cp "$src/chinese_reference.txt" "$out/mp3files/chinese_reference.txt"
record de "$out/mp3files/german_answer.mp3" "Ich wohne in einer kleinen Stadt." "Am Wochenende spiele ich Fussball."
cp "$src/german_reference.txt" "$out/mp3files/german_reference.txt"

# A real reader: three LibriVox sentences of Debian's pocketsphinx-testdata as one
# answer, with the book's words as its reference.
librivox=/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-
sox "${librivox}0880.wav" "${librivox}0890.wav" "${librivox}0930.wav" "$tmp/librivox.wav"
lame --quiet -b 64 "$tmp/librivox.wav" "$out/mp3files/librivox_answer.mp3"
cp "$src/librivox_reference.txt" "$out/mp3files/librivox_reference.txt"
