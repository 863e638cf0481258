#pragma once
// The transcripts of a class's files for vxscore: a text file is read as it is, a
// recording (".mp3" or ".wav", any case) is transcribed as the scoring run does it,
// with its cached transcript beside it. Several recordings are transcribed at once,
// each by a speech core of its own; a file that fails gets its reason and the others
// go on.

#include "recordingtranscriber.h"
#include "textcodec.h"

#include <QStringList>

#include <chrono>
#include <functional>

namespace vx {

bool isRecordingPath(const QString& path);

struct ClassTranscript
{
    QStringList lines{};
    QString error{};   // empty when the lines are the file's transcript
    QString warning{}; // a transcript that was made but not cached, or was cut short
    // What the answer's row says of its transcript: the recording is damaged, or the core
    // was ended at its limit; empty for a sound recording and a text file.
    QString rowWarning{};
    QString note{};          // a cache beside the recording that could not be used
    QStringList displaced{}; // names beside the recording left to other files (recordingoutputs.h)
    std::optional<WordTimes>
        words{}; // when each word was said; nullopt for a text file or a transcript without times
};

// Reported on the calling thread each time a recording is done, and every
// stillWorkingInterval while none is (a long recording is no silent wait).
struct ClassProgress
{
    int done = 0;
    int total = 0; // recordings among the files
    QString path;  // the recording just done; empty for a report of work still going on
    QString error; // its failure, if any
    std::chrono::milliseconds remaining{0}; // estimate for the rest
    // Recordings under way, with how long each has taken so far.
    QList<std::pair<QString, std::chrono::milliseconds>> working{};
};

inline constexpr std::chrono::seconds stillWorkingInterval{15};

// Loads the files in order; `request` gives everything but the recording, and text
// files are read in `textEncoding` when it is given. Blocks until all are done,
// calling `progress` in between. `jobs` >= 1.
QList<ClassTranscript> loadClassTranscripts(const QStringList& paths, const TranscriptionRequest& request,
                                            std::optional<TextEncoding> textEncoding, int jobs,
                                            const std::function<void(const ClassProgress&)>& progress);

} // namespace vx
