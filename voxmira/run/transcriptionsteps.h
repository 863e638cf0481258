#pragma once
// The steps that turn a recording into its transcript, one code for the window's
// scoring run and for vxscore: the cached transcript that stands for the recording (with
// its word record when one stands for it), the WAV copy made by the converter (with
// what it found lost to damage in the recording), the
// speech core started for a UDP port and waited for, and the transcript saved as the
// cache with the word record the core wrote. Where the files go is recordingoutputs.h's
// rule; the time limits are TranscriptionLimits; the texts are transcriptionfailure.h's.
//
// What differs between the callers is their TranscriptionDriver: how the converter is
// shown, what happens during a wait (the window handles events and shows its busy
// indicator; vxscore reads its socket) and when a wait gives up (the window closing).
// The core reports to whatever listens on the port it is given: the main window's
// result channel, or a socket of vxscore's own. The core is identified by the process
// the step started, never by name, so another core (another user's, vxscore's, one on
// another port) never holds or ends a wait.
//
// Blocking; any thread, as far as the driver allows.

#include "programwait.h"
#include "recordingoutputs.h"
#include "runlanguage.h"
#include "speechcorecommand.h"

#include "processcontrol.h"
#include "wordtimes.h"

#include <QStringList>

#include <optional>

namespace vx {

class TranscriptFile;

class TranscriptionDriver
{
public:
    virtual ~TranscriptionDriver() = default;
    // How the converter's output is shown (see ShowMode).
    virtual ShowMode converterShowMode() const { return ShowMode::Hidden; }
    // Around each wait: `what` is being done to a recording of `seconds`.
    virtual void waitStarted(const QString& what, double seconds);
    virtual void waitEnded() {}
    // One pass of the wait for the converter, and for the core; each paces the loop
    // (it does not return at once when nothing happens).
    virtual void waitingForConverter() = 0;
    virtual void waitingForCore() = 0;
    // True once the caller gives up: checked after each pass of a wait, which then ends
    // the program the step started (SIGTERM, then SIGKILL) and fails as abandoned.
    virtual bool abandoned() const { return false; }
};

// Why a step failed.
struct StepFailure
{
    QString text{};                // for the teacher; empty when the step succeeded
    std::optional<int> exitCode{}; // the failing program's status when it ended by itself
    bool abandoned = false;        // the driver gave up; nothing to report

    bool failed() const { return abandoned || !text.isEmpty(); }
};

// The cached transcripts that may stand for the recording recognised as `recognition`,
// read through `file` (which keeps the encoding of what it read), best first, up to the
// first that holds text, and the word record that stands for the lines it holds.
struct CacheLookup
{
    std::optional<QStringList> lines; // the last cache read, which may hold no text
    bool hasText = false;             // the lines stand for the recording
    QStringList problems;             // caches there but unusable (unusableCacheText)
    std::optional<WordTimes> words{}; // with hasText: when each word was said, if that was kept
    QStringList damage{};             // with hasText: what the recording lost to damage (recordingdamage.h)
};
CacheLookup lookUpCachedTranscript(const RecordingOutputs& outputs, const Recognition& recognition,
                                   TranscriptFile& file);

// The kept word record of the recording that stands for the transcript `lines`
// recognised as `recognition`; nullopt when none does (none kept, or kept for other
// lines: a transcript edited since has no times).
std::optional<WordTimes> lookUpCachedWordTimes(const RecordingOutputs& outputs,
                                               const Recognition& recognition, const QStringList& lines);

// The WAV copy the core reads: the recording itself when it is a WAV file, else made by
// the converter at the place `outputs` gives. `seconds` is the recording's length as the
// caller knows it (for the driver's display).
struct WavCopy
{
    QString path{};      // empty on failure
    QString displaced{}; // the run's name beside the recording left to another file
    StepFailure failure{};
    QStringList damage{}; // what the converter found lost in the recording (recordingdamage.h)
};
WavCopy makeWavCopy(const RecordingOutputs& outputs, const QString& recording, const RunLanguage& language,
                    const QString& programFolder, const TranscriptionLimits& limits,
                    TranscriptionDriver& driver, const QString& what, double seconds);

// Starts the core `coreFileName` of the program folder for `job` (its output in the
// core's log with debugLog, else discarded) and waits for it within its limit. A core
// ended at its limit leaves what it sent: timedOut, no failure. Its standard error is
// read for damage in the sound file (a WAV recording the core reads itself).
struct CoreRun
{
    bool timedOut = false;
    StepFailure failure{};
    QStringList damage{};
};
CoreRun runCore(const QString& programFolder, const QString& coreFileName, const SpeechServiceAccess& access,
                const FileTranscription& job, bool debugLog, const QString& recording,
                const RunLanguage& language, const TranscriptionLimits& limits, TranscriptionDriver& driver,
                const QString& what);

// Saves `lines` as the recording's cache recognised as `recognition`, with the damage
// found in the recording: in the encoding
// `file` last read (UTF-8 when none), or without a file in the encoding of an earlier
// cache at that place (UTF-8 when none); then `words`, when given, as its word record.
// A claimed name is released when its write fails; a word record that cannot be kept
// leaves the transcript without times, and is no failure.
struct SavedCache
{
    bool saved = false;      // the transcript
    QString path{};          // where it was (to be) written; empty when no place could take it
    QStringList displaced{}; // as for WavCopy, for the transcript and its word record
};
SavedCache saveCachedTranscript(const RecordingOutputs& outputs, const QStringList& lines,
                                const Recognition& recognition, const TranscriptFile* file,
                                const std::optional<WordTimes>& words = std::nullopt,
                                const QStringList& damage = {});

} // namespace vx
