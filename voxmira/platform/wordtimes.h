#pragma once
// The word record of a file transcription: for each word the speech core recognised,
// in the order of its "F" datagrams, the sentence it belongs to (1 for the first "F",
// 2 for the next...), the word as that "F" datagram spells it, where it was said (in
// milliseconds from the start of the recording) and how sure the recogniser was of it
// (0 to 1). The speech core writes it (/words), the run keeps it beside the transcript,
// the comparison ties the answer's units to it.
//
// A word is doubtful when the speech core says so: it heard the expected text's word
// where the text's word and one that sounds almost like it ("ship", "sheep") were about
// equally likely, so the reader may have said either. The word stands as read; a
// teacher should listen to it.
//
// On disk: UTF-8, one line per word ended by LF, five fields separated by tabs:
//     sentence TAB word TAB start_ms TAB end_ms TAB confidence
// e.g. "1\tWe\t620\t810\t0.982"; a doubtful word's line has a sixth field, the word
// "doubtful" ("1\tship\t900\t1200\t0.620\tdoubtful"). A record of five fields a line
// (as written before words could be doubtful) reads as it always did: nothing doubtful.
// An empty file is the record of a recording without words. Plain values, any thread.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vx {

struct WordTime
{
    int sentence = 1; // 1, 2, ... in the order of the "F" datagrams
    QString word;     // as the "F" datagram spells it: no blank, tab or line break
    qint64 startMs = 0;
    qint64 endMs = 0;      // >= startMs
    double confidence = 0; // 0 to 1
    bool doubtful = false;

    friend bool operator==(const WordTime&, const WordTime&) = default;
};

using WordTimes = QList<WordTime>;

// The largest word record read: 8 MiB, some 200 hours of speech.
inline constexpr qint64 maxWordTimesBytes = qint64(8) << 20;

// The record as written on disk; the confidence with three decimals, within 0 and 1.
QByteArray formatWordTimes(const WordTimes& words);

// The record from its bytes; nullopt when they are not a word record (a line that does
// not hold the five fields, or six with "doubtful" last, a sentence below 1 or decreasing, a time that is
// negative or ends before it starts, a confidence outside 0 to 1, bytes that are not UTF-8, or more than
// maxWordTimesBytes).
std::optional<WordTimes> parseWordTimes(const QByteArray& bytes);

} // namespace vx
