#include "classscoring.h"

#include "comparetranscripts.h"
#include "correctedscore.h"
#include "keptcorrections.h"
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
                              const QStringList& reference, const RunLanguage& language, bool aligned,
                              QString* correctionsNote)
{
    ScoredAnswer entry{.path = path, .error = transcript.error, .warning = transcript.rowWarning};
    if (!entry.error.isEmpty()) return entry;
    const QStringList& lines = transcript.lines;
    entry.result = comparetranscripts(reference, lines, language.wordMode);
    const KeptCorrections kept =
        isRecordingPath(path) ? lookUpCorrections(path, language.code, reference, lines) : KeptCorrections{};
    if (kept.dropped && correctionsNote) *correctionsNote = droppedCorrectionsNote(path);
    if (aligned || transcript.words || !kept.corrections.isEmpty())
        entry.alignment = alignTranscripts(reference, lines, language.wordMode, transcript.words);
    if (!kept.corrections.isEmpty()) {
        entry.recognisedScore = entry.result.score;
        entry.result = correctedResult(entry.result, entry.alignment, kept.corrections);
    }
    return entry;
}

} // namespace vx
