#include "runoutcome.h"

#include "recordingfiles.h"
#include "recordingoutputs.h"
#include "recordnote.h"

namespace vx {

QString cutShortText()
{
    return QStringLiteral("语音核心超时，已结束识别，使用已识别的部分。");
}

std::optional<QString> recordNote(const RunOutcome& run, const QStringList& answerArea)
{
    const QString text = answerArea.join(QChar('\n'));
    if (!hasTranscriptText({text})) return std::nullopt;
    return scoredRunNote(run.recordings.recordLabel, text);
}

QString recordedScoreText(const RunOutcome& run, const QString& scoreText, bool recorded)
{
    if (!recorded || !run.cutShort) return scoreText;
    return scoreText + QStringLiteral("\r\n（转写不完整：识别超时）");
}

QString scoredStatusText(const RunOutcome& run, const QString& statusText, bool logged,
                         const std::optional<QString>& uploadProblem)
{
    QString status = statusText;
    if (uploadProblem) {
        // " (已记录)" only for a line in the score log; a record service that did not take
        // the record is said here rather than in a box, as the score stands.
        if (run.cutShort) status = cutShortText();
        if (logged) status += QStringLiteral(" (已记录)");
        if (!uploadProblem->isEmpty())
            status += QStringLiteral("；记录服务没有收到这次的记录：") + *uploadProblem;
    }
    // Once per run, after what the score says: where outputs went that could not go
    // beside their recordings; and that the score of a damaged recording says less than
    // it seems.
    if (!run.outputsElsewhere.isEmpty())
        status += QStringLiteral("；") + displacedOutputsNote(run.outputsElsewhere, true);
    for (const QString& damage : run.damage)
        status += QStringLiteral("；") + damage;
    return status;
}

} // namespace vx
