#include "scorecommand.h"

#include "classscoring.h"
#include "outputcheck.h"
#include "recordingfiles.h"
#include "recordingoutputs.h"
#include "sharefile.h"
#include "textfile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>

namespace vx {
namespace {

QString clock(std::chrono::milliseconds time)
{
    const auto seconds = time.count() / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

// One line on stderr per recording done: how far, which file, how long still; and,
// while none is done for a while, which are under way and for how long.
void reportProgress(const ClassProgress& p)
{
    if (p.path.isEmpty()) {
        QStringList working;
        for (const auto& [path, elapsed] : p.working)
            working.append(
                QStringLiteral("%1（已用 %2）").arg(ScoreReport::terminalText(path), clock(elapsed)));
        printError(QStringLiteral("[%1/%2] 仍在识别 %3")
                       .arg(p.done)
                       .arg(p.total)
                       .arg(working.join(QStringLiteral("、"))));
        return;
    }
    QString line =
        QStringLiteral("[%1/%2] %3").arg(p.done).arg(p.total).arg(ScoreReport::terminalText(p.path));
    line += p.error.isEmpty() ? QStringLiteral(" 完成") : QStringLiteral(" 失败");
    if (p.done < p.total) line += QStringLiteral("，剩余约 ") + clock(p.remaining);
    printError(line);
}

QString fileSha256(const QString& path)
{
    const std::optional<QByteArray> bytes = readFileWhole(path);
    return bytes ? QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex())
                 : QString();
}

// The answers compared with the reference, failures kept as rows, with the
// corrections a teacher made in Voxmira applied; the reasons and warnings are said on
// stderr.
QList<ScoredAnswer> scoreAnswers(const QStringList& paths, const QList<ClassTranscript>& transcripts,
                                 const QStringList& reference, const RunLanguage& language, bool aligned)
{
    QList<ScoredAnswer> scored;
    for (qsizetype i = 0; i < transcripts.size(); ++i) {
        QString correctionsNote;
        ScoredAnswer entry =
            scoreClassAnswer(paths[i], transcripts[i], reference, language, aligned, &correctionsNote);
        if (!correctionsNote.isEmpty()) printError(ScoreReport::terminalText(correctionsNote));
        if (!transcripts[i].note.isEmpty()) printError(ScoreReport::terminalText(transcripts[i].note));
        if (!entry.error.isEmpty()) {
            printError(ScoreReport::terminalText(entry.error));
        } else {
            if (!transcripts[i].warning.isEmpty())
                printError(ScoreReport::terminalText(transcripts[i].warning));
            if (!entry.warning.isEmpty()) printError(ScoreReport::terminalText(entry.warning));
        }
        scored.append(std::move(entry));
    }
    return scored;
}

// The share's file: the rows scored and what a merge checks them against.
int writeShare(const VxscoreOptions& options, const QStringList& answerFiles,
               const QList<qsizetype>& positions, const ClassTranscript& reference,
               const QList<ScoredAnswer>& scored)
{
    const QString& referenceFile = options.files.first();
    ShareFile file;
    ShareHeader& h = file.header;
    h.share = *options.share;
    h.language = options.languageName;
    h.encoding = options.encoding ? encodingName(*options.encoding) : QString();
    h.expectedText = options.expect;
    h.reference = referenceFile;
    h.referenceSha256 = fileSha256(referenceFile);
    h.referenceTranscript = reference.lines;
    h.answerCount = answerFiles.size();
    h.answerSetSha256 = answerSetDigest(answerFiles);
    h.answerOrderSha256 = answerOrderDigest(answerFiles);
    h.positions = positions;
    file.rows = scored;
    if (!writeFileWhole(options.shareFile, shareFileBytes(file))) {
        printError(QStringLiteral("无法写入本份的结果文件：") + ScoreReport::terminalText(options.shareFile));
        return 1;
    }
    const auto failed =
        std::count_if(scored.begin(), scored.end(), [](auto& a) { return !a.error.isEmpty(); });
    printError(QStringLiteral("第 %1/%2 份：%3 份答卷（%4 份失败），已写入 %5")
                   .arg(options.share->index)
                   .arg(options.share->count)
                   .arg(scored.size())
                   .arg(failed)
                   .arg(ScoreReport::terminalText(options.shareFile)));
    return 0;
}

} // namespace

int runScore(const VxscoreOptions& options)
{
    const QString& referenceFile = options.files.first();
    const std::optional<AnswerShare>& share = options.share;
    QStringList answerFiles = options.files.mid(1);
    if (options.answersFrom) {
        InputProblem problem = InputProblem::None;
        const std::optional<QStringList> listed = readAnswerList(*options.answersFrom, &problem);
        if (!listed) {
            printError(QStringLiteral("无法读取答卷名单：%1（%2）")
                           .arg(ScoreReport::terminalText(*options.answersFrom), inputProblemText(problem)));
            return 1;
        }
        answerFiles += *listed;
    }
    if (answerFiles.isEmpty())
        return sayUsageError(options.helpText, QStringLiteral("需要一个原卷文件和至少一个答卷文件。"));
    // Checked before any work: a forgotten output name must not cost a class's transcription.
    QStringList inputs = QStringList{referenceFile} + answerFiles;
    if (options.answersFrom) inputs.append(*options.answersFrom);
    const QString outputProblemText =
        share ? shareOutputProblem(options.shareFile, inputs) : classOutputsProblem(options.outputs, inputs);
    if (!outputProblemText.isEmpty()) {
        printError(outputProblemText);
        return 2;
    }

    // --no-expect is what a core without the newer switches needs: it knows no /words either.
    TranscriptionRequest request = classTranscriptionRequest(
        *options.language, QCoreApplication::applicationDirPath() + QChar('/'), options.jobs, options.expect);
    request.ignoreCache = options.fresh;
    // Shares run side by side: none writes the reference's transcript, they read the one
    // made before (--reference-only).
    TranscriptionRequest referenceRequest = request;
    if (share) {
        referenceRequest.cacheOnly = true;
        referenceRequest.ignoreCache = false;
    }
    const ClassTranscript reference =
        loadClassTranscripts({referenceFile}, referenceRequest, options.encoding, 1, {}).front();
    if (!reference.error.isEmpty()) {
        printError(QStringLiteral("原卷：") + ScoreReport::terminalText(reference.error));
        if (share && isRecordingPath(referenceFile))
            printError(QStringLiteral("分份判分前先识别原卷一次：vxscore --lang %1 --reference-only 原卷")
                           .arg(options.languageName));
        return 1;
    }
    if (!reference.note.isEmpty()) printError(ScoreReport::terminalText(reference.note));
    if (!reference.warning.isEmpty()) printError(ScoreReport::terminalText(reference.warning));
    if (!reference.rowWarning.isEmpty())
        printError(QStringLiteral("原卷：") + ScoreReport::terminalText(reference.rowWarning));

    // The reference recording itself was recognised without an expected text.
    if (options.expect) request.expected = ExpectedLines(reference.lines);

    QList<qsizetype> positions;
    QStringList scoredFiles = answerFiles;
    if (share) {
        positions = answersOfShare(answerFiles, *share);
        scoredFiles.clear();
        for (qsizetype p : positions)
            scoredFiles.append(answerFiles[p]);
    }
    const QList<ClassTranscript> answers =
        loadClassTranscripts(scoredFiles, request, options.encoding, options.jobs, reportProgress);
    QStringList displaced = reference.displaced;
    for (const ClassTranscript& answer : answers)
        displaced += answer.displaced;
    if (!displaced.isEmpty()) printError(ScoreReport::terminalText(displacedOutputsNote(displaced)));
    const bool aligned = share || options.outputs.jsonLines || !options.outputs.htmlPath.isEmpty();
    const QList<ScoredAnswer> scored =
        scoreAnswers(scoredFiles, answers, reference.lines, *options.language, aligned);
    if (share) return writeShare(options, answerFiles, positions, reference, scored);

    const ClassReportHeading heading{referenceFile, options.language->name, QDateTime::currentDateTime()};
    const bool written = writeClassOutputs(scored, heading, options.outputs);
    const bool allScored =
        std::all_of(scored.begin(), scored.end(), [](auto& a) { return a.error.isEmpty(); });
    return written && allScored ? 0 : 1;
}

} // namespace vx
