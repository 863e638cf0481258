#pragma once
// The files around a recording that a transcription uses: the cached transcript
// beside it (the recording's path with the extension ".txt") and its word record
// (with ".words.tsv"), a teacher's corrections of it as an answer (with
// ".corrections.tsv"), the WAV copy the speech
// core reads (the recording itself when it is a WAV file), and the converter's
// command line that makes that copy. Plain functions on paths.

#include <QString>
#include <QStringList>

namespace vx {

// The recording's path with its extension replaced by ".txt".
QString cachedTranscriptPath(const QString& recording);

// The recording's path with its extension replaced by ".words.tsv".
QString cachedWordTimesPath(const QString& recording);

// The recording's path with its extension replaced by ".corrections.tsv".
QString cachedCorrectionsPath(const QString& recording);

// True when the path, lower-cased, ends with ".wav".
bool isWavPath(const QString& path);

// The WAV file the speech core is given: the recording itself when isWavPath,
// otherwise the recording's path with the extension ".wav".
QString wavPathFor(const QString& recording);

// A reference that is its own transcript: its extension is ".txt" in any case
// ("Lesson.TXT" as well).
bool isTextReference(const QString& path);

// The file that holds the reference's text: the reference itself when isTextReference,
// otherwise its cached transcript.
QString referenceTranscriptPath(const QString& reference);

// True when the lines hold text once blanks and control characters at both ends of
// the whole text are removed.
bool hasTranscriptText(const QStringList& lines);

// The longest file name a folder takes, in bytes.
constexpr qsizetype maxFileNameBytes = 255;

// `name` followed by `ending`, when that fits in a file name; otherwise the start of
// `name` (whole characters), "~", 16 hex digits of the SHA-256 of the whole name and
// `ending`, so a name that fits and that no other name gives.
QString fittingFileName(const QString& name, const QString& ending);

// "mp3towav.exe", the source and the WAV path, each quoted so that it reaches the
// converter whole as one argument whatever it holds.
QString converterCommandLine(const QString& source, const QString& wavPath);

constexpr const char* converterFileName = "mp3towav.exe";

} // namespace vx
