// vxscore: scores a class's answers against a reference from the command line, with
// the same comparison as Voxmira. Answers and the reference are transcript files or
// recordings (MP3, WAV), which are transcribed as the scoring run does it: the cached
// transcript beside the recording, else the converter and the speech core beside
// this program. Answers are recognised against the reference's text, and every
// recording's word times are asked for and kept with its transcript, unless
// --no-expect is given (a core that knows neither switch).
//
//   vxscore --lang zh|en|de [--fresh] [--no-expect] [--jobs N] [--encoding NAME]
//           [--json | --csv FILE] [--html FILE] [--answers-from LIST] REFERENCE ANSWER...
//   vxscore --lang zh|en|de --shard K/N --json FILE [...] REFERENCE ANSWER...
//   vxscore --merge [--json | --csv FILE] [--html FILE] SHARE...
//   vxscore --lang zh|en|de --reference-only [--fresh] [--encoding NAME] REFERENCE
//
// At the end it reports on stderr how many answers were scored and the class's mean,
// median, lowest and highest score.
//
// Exit status: 0 when every answer was scored, 1 when one could not be read or
// transcribed (the others are still scored) or an output could not be written, 2 on a
// usage error (an output that would replace one of the inputs, or a share file that
// would replace a file that is no share, among them; see outputcheck.h). A share and a merge exit 0 once
// their files are written, failed answers being rows with their reasons; 1 when they cannot be (a merge
// refuses shares that do not make one whole class).

#include "answershares.h"
#include "classoutputs.h"
#include "classscoring.h"
#include "endonsignal.h"
#include "heldtemporary.h"
#include "mergecommand.h"
#include "nativepath.h"
#include "outputcheck.h"
#include "recordingfiles.h"
#include "recordingoutputs.h"
#include "runlanguage.h"
#include "sharefile.h"
#include "textcodec.h"
#include "textfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QThread>

namespace {

using namespace vx;

int usageError(const QCommandLineParser& parser, const QString& message)
{
    printError(message);
    print(stderr, parser.helpText());
    return 2;
}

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

// With --shard, `--json` names the share's file (`--json FILE`, `--json=FILE`); the
// parser sees that as the hidden option json-file. Elsewhere `--json` stays a switch.
QStringList withShareFileOption(const QStringList& arguments)
{
    const qsizetype end =
        arguments.contains(QStringLiteral("--")) ? arguments.indexOf(QStringLiteral("--")) : arguments.size();
    const bool sharing = std::any_of(arguments.begin(), arguments.begin() + end, [](const QString& a) {
        return a == QLatin1String("--shard") || a.startsWith(QLatin1String("--shard="));
    });
    if (!sharing) return arguments;
    QStringList out = arguments;
    for (qsizetype i = 1; i < end; ++i) {
        if (out[i] == QLatin1String("--json"))
            out[i] = QStringLiteral("--json-file");
        else if (out[i].startsWith(QLatin1String("--json=")))
            out[i] = QStringLiteral("--json-file=") + out[i].mid(7);
    }
    return out;
}

// The first reason not to write one of the outputs, or empty.
QString outputsProblem(const ClassOutputs& outputs, const QStringList& inputs)
{
    for (const QString& output : {outputs.csvPath, outputs.htmlPath})
        if (!output.isEmpty())
            if (const QString problem = outputProblem(output, inputs); !problem.isEmpty()) return problem;
    return {};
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vxscore"));
    // Ended by a signal, vxscore ends its converters and cores and removes its temporary
    // files; what a SIGKILL left of an earlier run goes now.
    endStartedProgramsOnSignal();
    removeLeftoverTemporaries();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "按原卷为答卷判分，与 Voxmira 的判分相同。原卷和答卷可以是文本文件，也可以是录音"
        "（MP3、WAV）：录音先识别成文本，答卷录音按原卷的文本识别。识别结果保存在录音旁的 .txt "
        "文件中，下次按同一原卷判分时直接使用；录音旁的同名文件若不是 Voxmira 为该录音写的，"
        "则不覆盖，改存在 ~/.cache/voxmira/ 中。\n"
        "人数多时可分份判分：各份（集群上作业数组的各个任务，或一台机器上的几个进程）用 --shard "
        "各写一个结果文件，--merge 再合成与一次判分完全相同的表格、CSV 和报告。原卷是录音时，"
        "先用 --reference-only 识别一次，各份只读它的识别结果。\n"
        "录音有逐词时间时，表格、JSON 和 CSV 给出朗读时长 reading_ms（第一个字词开始到最后一个字词结束，"
        "毫秒）和每分钟读对词数 wcpm（正确数除以朗读分钟数，保留一位小数）；文本答卷或没有时间时为空。\n"
        "教师在 Voxmira 的逐词对照中核对过的答卷录音，按保存在录音旁的核对结果（.corrections.tsv）判分："
        "JSON 和 CSV 的 teacher_checked 为 true，recognised_score "
        "是核对前识别的得分；表格和报告注明“已核对”。"));
    parser.addHelpOption();
    const QCommandLineOption langOption(
        QStringLiteral("lang"), QStringLiteral("zh 按字比较，en 和 de 按词比较；也是识别录音的语言。"),
        QStringLiteral("zh|en|de"));
    const QCommandLineOption jsonOption(
        QStringLiteral("json"),
        QStringLiteral("每份答卷输出一行 JSON，含逐词对照；有录音时间时每个答卷字词带 "
                       "start_ms、end_ms（毫秒，自录音开头）"
                       "和 confidence（低于 0.1 时另带 \"doubtful\": true，请核对），漏读处带 at_ms。与 "
                       "--shard 同用时写明文件：--json FILE，本份的结果写入 FILE。"));
    QCommandLineOption jsonFileOption(QStringLiteral("json-file"), QString(), QStringLiteral("FILE"));
    jsonFileOption.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption csvOption(QStringLiteral("csv"), QStringLiteral("另将结果写入 CSV 文件 FILE。"),
                                       QStringLiteral("FILE"));
    const QCommandLineOption htmlOption(
        QStringLiteral("html"),
        QStringLiteral("另将全班报告写入网页文件 FILE（成绩表、得分分布、逐词对照），"
                       "离线用浏览器打开。录音答卷带播放器（按报告所在文件夹的相对路径链接录音，"
                       "移动时报告与班级文件夹一起移动）；点击有时间的字词或在其上按回车，播放该字词。"),
        QStringLiteral("FILE"));
    const QCommandLineOption freshOption(QStringLiteral("fresh"),
                                         QStringLiteral("忽略已保存的识别结果，重新识别。"));
    const QCommandLineOption noExpectOption(
        QStringLiteral("no-expect"), QStringLiteral("识别答卷录音时不参照原卷的文本，也不记录每个词的时间"
                                                    "（默认参照原卷文本识别并记录；不支持 /expect 和 "
                                                    "/words 的语音核心须用此项）。"));
    const QCommandLineOption jobsOption(
        QStringLiteral("jobs"),
        QStringLiteral("同时识别的录音数，默认为处理器核数；每个录音用 max(1, 核数/N) 个识别线程。"),
        QStringLiteral("N"));
    const QCommandLineOption encodingOption(
        QStringLiteral("encoding"),
        QStringLiteral("文本文件的编码（UTF-8、GB18030、WINDOWS-1252 等），不设则自动识别。"),
        QStringLiteral("NAME"));
    const QCommandLineOption answersFromOption(
        QStringLiteral("answers-from"),
        QStringLiteral("另从文件 LIST 读取答卷：每行一个，或以 NUL 分隔（find -print0）。"),
        QStringLiteral("LIST"));
    const QCommandLineOption shardOption(
        QStringLiteral("shard"),
        QStringLiteral("只判全部答卷的第 K 份（共 N 份，1 ≤ K ≤ N），结果写入 --json FILE。"
                       "分法只看有哪些答卷，与给出的顺序无关。"),
        QStringLiteral("K/N"));
    const QCommandLineOption mergeOption(
        QStringLiteral("merge"),
        QStringLiteral("把各份的结果文件（参数）合成全班的表格、--csv、--html 和统计；"
                       "份数不全、重复或不属同一次判分时拒绝。"));
    const QCommandLineOption referenceOnlyOption(
        QStringLiteral("reference-only"),
        QStringLiteral("只读入原卷：录音则识别并保存识别结果，再输出其文本。分份判分前运行一次。"));
    parser.addOptions({langOption, jsonOption, jsonFileOption, csvOption, htmlOption, freshOption,
                       noExpectOption, jobsOption, encodingOption, answersFromOption, shardOption,
                       mergeOption, referenceOnlyOption});
    parser.addPositionalArgument(QStringLiteral("REFERENCE"), QStringLiteral("原卷：文本文件或录音。"));
    parser.addPositionalArgument(QStringLiteral("ANSWER"), QStringLiteral("答卷：文本文件或录音。"),
                                 QStringLiteral("ANSWER..."));
    // File names as given, byte for byte, also where they are not UTF-8.
    if (!parser.parse(withShareFileOption(nativeArguments(argc, argv))))
        return usageError(parser, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        printOut(parser.helpText());
        return 0;
    }

    const ClassOutputs outputs{parser.isSet(jsonOption), parser.value(csvOption), parser.value(htmlOption)};
    if (outputs.jsonLines && !outputs.csvPath.isEmpty())
        return usageError(parser, QStringLiteral("--json 与 --csv 不能同时使用。"));
    // Options that do not go with a mode: the first one given, if any.
    auto given = [&](const QList<const QCommandLineOption*>& options) -> QString {
        for (const QCommandLineOption* o : options)
            if (parser.isSet(*o)) return QStringLiteral("--") + o->names().first();
        return {};
    };

    if (parser.isSet(mergeOption)) {
        const QString other = given({&shardOption, &referenceOnlyOption, &freshOption, &jobsOption,
                                     &encodingOption, &answersFromOption});
        if (!other.isEmpty())
            return usageError(parser, QStringLiteral("--merge 不能与 %1 同用。").arg(other));
        if (parser.positionalArguments().isEmpty())
            return usageError(parser, QStringLiteral("--merge 需要各份的结果文件。"));
        if (const QString problem = outputsProblem(outputs, parser.positionalArguments());
            !problem.isEmpty()) {
            printError(problem);
            return 2;
        }
        return runMerge(parser.positionalArguments(), outputs, parser.value(langOption));
    }

    const std::optional<RunLanguage> language = runLanguageByShortName(parser.value(langOption));
    if (!language) return usageError(parser, QStringLiteral("--lang 须为 zh、en 或 de。"));
    int jobs = QThread::idealThreadCount();
    if (parser.isSet(jobsOption)) {
        bool number = false;
        jobs = parser.value(jobsOption).toInt(&number);
        if (!number || jobs < 1) return usageError(parser, QStringLiteral("--jobs 须为正整数。"));
    }
    std::optional<TextEncoding> textEncoding;
    if (parser.isSet(encodingOption)) {
        textEncoding = encodingByName(parser.value(encodingOption));
        if (!textEncoding)
            return usageError(parser, QStringLiteral("不认识的编码：") + parser.value(encodingOption));
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) return usageError(parser, QStringLiteral("需要一个原卷文件和至少一个答卷文件。"));

    // --no-expect is what a core without the newer switches needs: it knows no /words either.
    TranscriptionRequest request = classTranscriptionRequest(
        *language, QCoreApplication::applicationDirPath() + QChar('/'), jobs, !parser.isSet(noExpectOption));
    request.ignoreCache = parser.isSet(freshOption);

    if (parser.isSet(referenceOnlyOption)) {
        const QString other =
            given({&shardOption, &jsonOption, &csvOption, &htmlOption, &jobsOption, &answersFromOption});
        if (!other.isEmpty())
            return usageError(parser, QStringLiteral("--reference-only 不能与 %1 同用。").arg(other));
        if (files.size() != 1)
            return usageError(parser, QStringLiteral("--reference-only 只要原卷一个文件。"));
        const ClassTranscript reference = loadClassTranscripts(files, request, textEncoding, 1, {}).front();
        if (!reference.error.isEmpty()) {
            printError(QStringLiteral("原卷：") + ScoreReport::terminalText(reference.error));
            return 1;
        }
        if (!reference.warning.isEmpty()) printError(ScoreReport::terminalText(reference.warning));
        if (!reference.rowWarning.isEmpty()) printError(ScoreReport::terminalText(reference.rowWarning));
        if (!reference.displaced.isEmpty())
            printError(ScoreReport::terminalText(displacedOutputsNote(reference.displaced)));
        for (const QString& line : reference.lines)
            printOut(ScoreReport::terminalText(line) + QChar('\n'));
        return 0;
    }

    std::optional<AnswerShare> share;
    if (parser.isSet(shardOption)) {
        share = parseAnswerShare(parser.value(shardOption));
        if (!share) return usageError(parser, QStringLiteral("--shard 须为 K/N，1 ≤ K ≤ N。"));
        if (!parser.isSet(jsonFileOption))
            return usageError(parser, QStringLiteral("--shard 需要 --json FILE：本份的结果文件。"));
        const QString other = given({&csvOption, &htmlOption});
        if (!other.isEmpty())
            return usageError(parser,
                              QStringLiteral("--shard 只写 --json 文件；%1 由 --merge 写。").arg(other));
    } else if (parser.isSet(jsonFileOption)) {
        return usageError(parser, QStringLiteral("--json 不带文件名，除非与 --shard 同用。"));
    }

    QStringList answerFiles = files.mid(1);
    if (parser.isSet(answersFromOption)) {
        InputProblem problem = InputProblem::None;
        const std::optional<QStringList> listed = readAnswerList(parser.value(answersFromOption), &problem);
        if (!listed) {
            printError(QStringLiteral("无法读取答卷名单：%1（%2）")
                           .arg(ScoreReport::terminalText(parser.value(answersFromOption)),
                                inputProblemText(problem)));
            return 1;
        }
        answerFiles += *listed;
    }
    if (answerFiles.isEmpty())
        return usageError(parser, QStringLiteral("需要一个原卷文件和至少一个答卷文件。"));
    // Checked before any work: a forgotten output name must not cost a class's transcription.
    QStringList inputs = QStringList{files.first()} + answerFiles;
    if (parser.isSet(answersFromOption)) inputs.append(parser.value(answersFromOption));
    const QString outputProblemText =
        share ? shareOutputProblem(parser.value(jsonFileOption), inputs) : outputsProblem(outputs, inputs);
    if (!outputProblemText.isEmpty()) {
        printError(outputProblemText);
        return 2;
    }

    // Shares run side by side: none writes the reference's transcript, they read the one
    // made before (--reference-only).
    TranscriptionRequest referenceRequest = request;
    if (share) {
        referenceRequest.cacheOnly = true;
        referenceRequest.ignoreCache = false;
    }
    const ClassTranscript reference =
        loadClassTranscripts({files.first()}, referenceRequest, textEncoding, 1, {}).front();
    if (!reference.error.isEmpty()) {
        printError(QStringLiteral("原卷：") + ScoreReport::terminalText(reference.error));
        if (share && isRecordingPath(files.first()))
            printError(QStringLiteral("分份判分前先识别原卷一次：vxscore --lang %1 --reference-only 原卷")
                           .arg(parser.value(langOption)));
        return 1;
    }
    if (!reference.note.isEmpty()) printError(ScoreReport::terminalText(reference.note));
    if (!reference.warning.isEmpty()) printError(ScoreReport::terminalText(reference.warning));
    if (!reference.rowWarning.isEmpty())
        printError(QStringLiteral("原卷：") + ScoreReport::terminalText(reference.rowWarning));

    // The reference recording itself was recognised without an expected text.
    if (!parser.isSet(noExpectOption)) request.expected = ExpectedLines(reference.lines);

    QList<qsizetype> positions;
    QStringList scoredFiles = answerFiles;
    if (share) {
        positions = answersOfShare(answerFiles, *share);
        scoredFiles.clear();
        for (qsizetype p : positions)
            scoredFiles.append(answerFiles[p]);
    }
    const QList<ClassTranscript> answers =
        loadClassTranscripts(scoredFiles, request, textEncoding, jobs, reportProgress);
    QStringList displaced = reference.displaced;
    for (const ClassTranscript& answer : answers)
        displaced += answer.displaced;
    if (!displaced.isEmpty()) printError(ScoreReport::terminalText(displacedOutputsNote(displaced)));
    const bool aligned = share || outputs.jsonLines || !outputs.htmlPath.isEmpty();
    const QList<ScoredAnswer> scored =
        scoreAnswers(scoredFiles, answers, reference.lines, *language, aligned);

    if (!share) {
        const ClassReportHeading heading{files.first(), language->name, QDateTime::currentDateTime()};
        const bool written = writeClassOutputs(scored, heading, outputs);
        const bool allScored =
            std::all_of(scored.begin(), scored.end(), [](auto& a) { return a.error.isEmpty(); });
        return written && allScored ? 0 : 1;
    }

    ShareFile file;
    ShareHeader& h = file.header;
    h.share = *share;
    h.language = parser.value(langOption);
    h.encoding = textEncoding ? encodingName(*textEncoding) : QString();
    h.expectedText = !parser.isSet(noExpectOption);
    h.reference = files.first();
    h.referenceSha256 = fileSha256(files.first());
    h.referenceTranscript = reference.lines;
    h.answerCount = answerFiles.size();
    h.answerSetSha256 = answerSetDigest(answerFiles);
    h.answerOrderSha256 = answerOrderDigest(answerFiles);
    h.positions = positions;
    file.rows = scored;
    const QString path = parser.value(jsonFileOption);
    if (!writeFileWhole(path, shareFileBytes(file))) {
        printError(QStringLiteral("无法写入本份的结果文件：") + ScoreReport::terminalText(path));
        return 1;
    }
    const auto failed =
        std::count_if(scored.begin(), scored.end(), [](auto& a) { return !a.error.isEmpty(); });
    printError(QStringLiteral("第 %1/%2 份：%3 份答卷（%4 份失败），已写入 %5")
                   .arg(share->index)
                   .arg(share->count)
                   .arg(scored.size())
                   .arg(failed)
                   .arg(ScoreReport::terminalText(path)));
    return 0;
}
