#pragma once
// Turns one recording into its transcript outside the windows (vxscore): the cached
// transcript beside the recording when it holds text, otherwise the converter makes
// the WAV copy (unless the recording is a WAV file), the speech core transcribes it
// to a UDP socket of this transcription's own, and the transcript is saved as the
// cache. The same files, command lines, time limits and failure texts as the scoring
// run in the main window.
//
// Blocking, and safe to run on several threads at once: each transcription has its
// own core process and its own port.

#include "programwait.h"
#include "runlanguage.h"
#include "speechserviceaccess.h"

#include <QStringList>

namespace vx {

struct TranscriptionRequest
{
    QString recording;
    RunLanguage language;
    bool ignoreCache = false; // transcribe again although a cached transcript exists
    bool cacheOnly = false;   // take the cached transcript or fail; run and write nothing
    QString programFolder;    // where the converter and the speech core are, with a separator
    SpeechServiceAccess access;
    TranscriptionLimits limits;
    int coreThreads = 0; // recognisers of the core (/threads); 0: the core's default
};

struct TranscriptionResult
{
    QStringList lines;
    bool fromCache = false;
    bool timedOut = false; // the core was ended at its limit; the lines hold what arrived
    QString failure;       // why there is no transcript; empty on success
    QString warning;       // a transcript was made but its cache could not be saved
    QString note;          // a cache beside the recording could not be used (so it was made afresh)
};

TranscriptionResult transcribeRecording(const TranscriptionRequest& request);

} // namespace vx
