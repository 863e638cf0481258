#pragma once
// Turns one recording into its transcript outside the windows (vxscore): a cached
// transcript made for the recording against the same expected text (see
// recordingoutputs.h) when it holds text, otherwise the converter makes the WAV copy
// (unless the recording is a WAV file), the speech core transcribes it to a UDP socket
// of this transcription's own, against the expected text when one is given, writing
// when each word was said to a temporary file of its own, and the transcript is saved
// as the cache with that word record. The same files, command lines, time limits and
// failure texts as the scoring run in the main window.
//
// Blocking, and safe to run on several threads at once: each transcription has its
// own core process, its own port and its own files. A request with a stop flag gives
// up once the flag is set (from any thread): the converter or core it started is
// ended by its process and nothing is kept.

#include "expectedlines.h"
#include "programwait.h"
#include "runlanguage.h"
#include "speechserviceaccess.h"
#include "wordtimes.h"

#include <QStringList>

#include <atomic>

namespace vx {

struct TranscriptionRequest
{
    QString recording;
    RunLanguage language;
    ExpectedLines expected;   // none: recognised without an expected text
    bool ignoreCache = false; // transcribe again although a cached transcript exists
    bool cacheOnly = false;   // take the cached transcript or fail; run and write nothing
    QString programFolder;    // where the converter and the speech core are, with a separator
    SpeechServiceAccess access;
    TranscriptionLimits limits;
    int coreThreads = 0;   // recognisers of the core (/threads); 0: the core's default
    bool wordTimes = true; // ask the core when each word was said (/words); false for a core without it
    const std::atomic<bool>* stop = nullptr; // once set: give up (the caller's flag, outliving the call)
};

struct TranscriptionResult
{
    QStringList lines;
    bool fromCache = false;
    bool timedOut = false; // the core was ended at its limit; the lines hold what arrived (not cached)
    bool stopped = false;  // given up at the request's stop flag: no lines, no failure, nothing kept
    QString failure;       // why there is no transcript; empty on success
    QString warning;       // a transcript was made but its cache could not be saved
    QStringList displaced; // the run's names beside the recording left to another file (recordingoutputs.h)
    QString note;          // a cache beside the recording could not be used (so it was made afresh)
    // When each word of the lines was said (wordtimes.h); nullopt when the transcript has
    // no times (a core that wrote none, a cache kept without them, a core ended at its limit).
    std::optional<WordTimes> words;
    // What the recording lost to damage, as the converter or the core found it (also for
    // a transcript from the cache, which keeps it): findings of recordingdamage.h.
    QStringList damage;
};

TranscriptionResult transcribeRecording(const TranscriptionRequest& request);

} // namespace vx
