#pragma once
// What the teacher is told when a recording could not be turned into text: which
// recording, which language, and what went wrong, from the exit code of the
// converter (3: the disk of the WAV copy is full) or of the speech core (2 command
// line, 3 no model for the language, 4 sound file unreadable, 5 no sound input).

#include "inputfile.h"
#include "runlanguage.h"

#include <QString>

namespace vx {

enum class TranscriptionStep
{
    Conversion,
    Recognition
};

// The exit code of the converter when the disk of the WAV copy is full.
constexpr int converterDiskFull = 3;

// The exit codes of the speech core.
namespace corestatus {
constexpr int done = 0;
constexpr int commandLine = 2;
constexpr int noModel = 3;
constexpr int soundFile = 4;
constexpr int audioInput = 5;
} // namespace corestatus

// The exit code of a program ended by a signal that asks programs to end (SIGKILL,
// SIGTERM, SIGINT, SIGHUP: 128 + the signal): someone ended it, the recording is not
// to blame.
bool endedFromOutside(int exitCode);

// exitCode -1: the program could not be started.
QString transcriptionFailureText(TranscriptionStep step, int exitCode, const QString& recording,
                                 const RunLanguage& language);

// The run has no reference to compare with: the path is empty, names nothing usable
// (`problem`), or names a text reference that holds no line (`problem` None).
QString referenceProblemText(const QString& reference, InputProblem problem);

// A cached transcript that is there but cannot be used (not text, too large, no
// regular file): the recording is transcribed afresh.
QString unusableCacheText(const QString& cache, InputProblem problem);

// The converter did not finish within its time limit and was ended.
QString conversionTimeoutText(const QString& recording, const RunLanguage& language);

} // namespace vx
