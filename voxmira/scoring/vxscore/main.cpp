// vxscore: scores a class's answers against a reference from the command line, with
// the same comparison as Voxmira. Answers and the reference are transcript files or
// recordings (MP3, WAV), which are transcribed as the scoring run does it: the cached
// transcript beside the recording, else the converter and the speech core beside
// this program. Answers are recognised against the reference's text unless
// --no-expect is given.
//
//   vxscore --lang zh|en|de [--fresh] [--no-expect] [--jobs N] [--encoding NAME]
//           [--json | --csv FILE] [--html FILE] REFERENCE ANSWER...
//
// At the end it reports on stderr how many answers were scored and the class's mean,
// median, lowest and highest score.
//
// Exit status: 0 when every answer was scored, 1 when one could not be read or
// transcribed (the others are still scored) or an output could not be written, 2 on a
// usage error.

#include "classreport.h"
#include "classstatistics.h"
#include "classtranscripts.h"
#include "comparetranscripts.h"
#include "nativepath.h"
#include "recordingoutputs.h"
#include "runlanguage.h"
#include "scorereport.h"
#include "textcodec.h"
#include "textfile.h"
#include "transcriptalignment.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <cstdio>

namespace {

void print(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void fail(const QString& message)
{
    print(stderr, QStringLiteral("vxscore: ") + message + QChar('\n'));
}

int usageError(const QCommandLineParser& parser, const QString& message)
{
    fail(message);
    print(stderr, parser.helpText());
    return 2;
}

QString clock(std::chrono::milliseconds time)
{
    const auto seconds = time.count() / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

// One line on stderr per recording done: how far, which file, how long still.
void reportProgress(const vx::ClassProgress& p)
{
    QString line =
        QStringLiteral("[%1/%2] %3").arg(p.done).arg(p.total).arg(vx::ScoreReport::terminalText(p.path));
    line += p.error.isEmpty() ? QStringLiteral(" 完成") : QStringLiteral(" 失败");
    if (p.done < p.total) line += QStringLiteral("，剩余约 ") + clock(p.remaining);
    fail(line);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vxscore"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "按原卷为答卷判分，与 Voxmira 的判分相同。原卷和答卷可以是文本文件，也可以是录音"
        "（MP3、WAV）：录音先识别成文本，答卷录音按原卷的文本识别。识别结果保存在录音旁的 .txt "
        "文件中，下次按同一原卷判分时直接使用；录音旁的同名文件若不是 Voxmira 为该录音写的，"
        "则不覆盖，改存在 ~/.cache/voxmira/ 中。"));
    parser.addHelpOption();
    const QCommandLineOption langOption(
        QStringLiteral("lang"), QStringLiteral("zh 按字比较，en 和 de 按词比较；也是识别录音的语言。"),
        QStringLiteral("zh|en|de"));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("每份答卷输出一行 JSON。"));
    const QCommandLineOption csvOption(QStringLiteral("csv"), QStringLiteral("另将结果写入 CSV 文件 FILE。"),
                                       QStringLiteral("FILE"));
    const QCommandLineOption htmlOption(
        QStringLiteral("html"),
        QStringLiteral("另将全班报告写入网页文件 FILE（成绩表、得分分布、逐词对照），"
                       "离线用浏览器打开。"),
        QStringLiteral("FILE"));
    const QCommandLineOption freshOption(QStringLiteral("fresh"),
                                         QStringLiteral("忽略已保存的识别结果，重新识别。"));
    const QCommandLineOption noExpectOption(
        QStringLiteral("no-expect"), QStringLiteral("识别答卷录音时不参照原卷的文本（默认参照原卷文本识别；"
                                                    "不支持 /expect 的语音核心须用此项）。"));
    const QCommandLineOption jobsOption(
        QStringLiteral("jobs"), QStringLiteral("同时识别的录音数，默认为处理器核数。"), QStringLiteral("N"));
    const QCommandLineOption encodingOption(
        QStringLiteral("encoding"),
        QStringLiteral("文本文件的编码（UTF-8、GB18030、WINDOWS-1252 等），不设则自动识别。"),
        QStringLiteral("NAME"));
    parser.addOptions({langOption, jsonOption, csvOption, htmlOption, freshOption, noExpectOption, jobsOption,
                       encodingOption});
    parser.addPositionalArgument(QStringLiteral("REFERENCE"), QStringLiteral("原卷：文本文件或录音。"));
    parser.addPositionalArgument(QStringLiteral("ANSWER"), QStringLiteral("答卷：文本文件或录音。"),
                                 QStringLiteral("ANSWER..."));
    // File names as given, byte for byte, also where they are not UTF-8.
    if (!parser.parse(vx::nativeArguments(argc, argv))) return usageError(parser, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        print(stdout, parser.helpText());
        return 0;
    }

    const std::optional<vx::RunLanguage> language = vx::runLanguageByShortName(parser.value(langOption));
    if (!language) return usageError(parser, QStringLiteral("--lang 须为 zh、en 或 de。"));
    const bool json = parser.isSet(jsonOption);
    const bool aligned = json || parser.isSet(htmlOption); // the outputs that show the aligned comparison
    if (json && parser.isSet(csvOption))
        return usageError(parser, QStringLiteral("--json 与 --csv 不能同时使用。"));
    int jobs = QThread::idealThreadCount();
    if (parser.isSet(jobsOption)) {
        bool number = false;
        jobs = parser.value(jobsOption).toInt(&number);
        if (!number || jobs < 1) return usageError(parser, QStringLiteral("--jobs 须为正整数。"));
    }
    std::optional<vx::TextEncoding> textEncoding;
    if (parser.isSet(encodingOption)) {
        textEncoding = vx::encodingByName(parser.value(encodingOption));
        if (!textEncoding)
            return usageError(parser, QStringLiteral("不认识的编码：") + parser.value(encodingOption));
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() < 2) return usageError(parser, QStringLiteral("需要一个原卷文件和至少一个答卷文件。"));

    vx::TranscriptionRequest request;
    request.language = *language;
    request.ignoreCache = parser.isSet(freshOption);
    request.programFolder = QCoreApplication::applicationDirPath() + QChar('/');
    request.access = vx::SpeechServiceAccess::load(request.programFolder);

    const vx::ClassTranscript reference =
        vx::loadClassTranscripts({files.first()}, request, textEncoding, 1, {}).front();
    if (!reference.error.isEmpty()) {
        fail(QStringLiteral("原卷：") + vx::ScoreReport::terminalText(reference.error));
        return 1;
    }
    if (!reference.warning.isEmpty()) fail(vx::ScoreReport::terminalText(reference.warning));

    // The reference recording itself was recognised without an expected text.
    if (!parser.isSet(noExpectOption)) request.expected = vx::ExpectedText(reference.lines);
    const QStringList answerFiles = files.mid(1);
    const QList<vx::ClassTranscript> answers =
        vx::loadClassTranscripts(answerFiles, request, textEncoding, jobs, reportProgress);
    QStringList displaced = reference.displaced;
    for (const vx::ClassTranscript& answer : answers)
        displaced += answer.displaced;
    if (!displaced.isEmpty()) fail(vx::ScoreReport::terminalText(vx::displacedOutputsNote(displaced)));

    int status = 0;
    QList<vx::ScoredAnswer> scored;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        vx::ScoredAnswer entry{answerFiles[i], {}, answers[i].error};
        if (entry.error.isEmpty()) {
            entry.result = vx::comparetranscripts(reference.lines, answers[i].lines, language->wordMode);
            if (aligned)
                entry.alignment = vx::alignTranscripts(reference.lines, answers[i].lines, language->wordMode);
        } else {
            status = 1;
        }
        if (!entry.error.isEmpty())
            fail(vx::ScoreReport::terminalText(entry.error));
        else if (!answers[i].warning.isEmpty())
            fail(vx::ScoreReport::terminalText(answers[i].warning));
        if (json) print(stdout, vx::ScoreReport::jsonLine(entry) + QChar('\n'));
        scored.append(std::move(entry));
    }
    if (!json) print(stdout, vx::ScoreReport::table(scored));

    if (parser.isSet(csvOption)) {
        // With a mark, so spreadsheet programs read the Chinese text as UTF-8.
        QString csv = vx::ScoreReport::csvHeader();
        for (const vx::ScoredAnswer& entry : scored)
            csv += vx::ScoreReport::csvRow(entry);
        if (!vx::writeFileWhole(parser.value(csvOption), vx::encodeText(csv, vx::TextEncoding::Utf8Bom))) {
            fail(QStringLiteral("无法写入 CSV 文件：%1")
                     .arg(vx::ScoreReport::terminalText(parser.value(csvOption))));
            status = 1;
        }
    }
    if (parser.isSet(htmlOption)) {
        const vx::ClassReportHeading heading{files.first(), language->name, QDateTime::currentDateTime()};
        if (!vx::writeFileWhole(parser.value(htmlOption), vx::classReportHtml(scored, heading).toUtf8())) {
            fail(QStringLiteral("无法写入网页文件：%1")
                     .arg(vx::ScoreReport::terminalText(parser.value(htmlOption))));
            status = 1;
        }
    }

    const vx::ClassStatistics statistics = vx::classStatistics(scored);
    fail(vx::countsLine(statistics));
    fail(vx::summaryLine(statistics));
    return status;
}
