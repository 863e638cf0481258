#include "classscoring.h"

#include "comparetranscripts.h"
#include "transcriptalignment.h"

#include <QThread>

namespace vx {

TranscriptionRequest classTranscriptionRequest(const RunLanguage& language, const QString& programFolder,
                                               int jobs, bool newerSwitches)
{
    TranscriptionRequest request;
    request.language = language;
    request.programFolder = programFolder;
    request.access = SpeechServiceAccess::load(programFolder);
    request.coreThreads = std::max(1, QThread::idealThreadCount() / std::max(jobs, 1));
    request.wordTimes = newerSwitches;
    return request;
}

ScoredAnswer scoreClassAnswer(const QString& path, const ClassTranscript& transcript,
                              const QStringList& reference, bool wordMode, bool aligned)
{
    ScoredAnswer entry{.path = path, .error = transcript.error};
    if (!entry.error.isEmpty()) return entry;
    entry.result = comparetranscripts(reference, transcript.lines, wordMode);
    if (aligned || transcript.words)
        entry.alignment = alignTranscripts(reference, transcript.lines, wordMode, transcript.words);
    return entry;
}

} // namespace vx
