// vxscore: scores answer transcripts against a reference transcript from the command
// line, with the same comparison as Voxmira.
//
//   vxscore --lang zh|en|de [--json | --csv FILE] REFERENCE ANSWER...
//
// Exit status: 0 when every file was read and scored, 1 when a file could not be read
// or written (the other answers are still scored), 2 on a usage error.

#include "comparetranscripts.h"
#include "nativepath.h"
#include "scorereport.h"
#include "textcodec.h"
#include "textfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

void print(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vxscore"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("按原卷（参考文本）为答卷文本判分，与 Voxmira 的判分相同。"));
    parser.addHelpOption();
    const QCommandLineOption langOption(QStringLiteral("lang"),
                                        QStringLiteral("zh 按字比较，en 和 de 按词比较。"),
                                        QStringLiteral("zh|en|de"));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("每份答卷输出一行 JSON。"));
    const QCommandLineOption csvOption(QStringLiteral("csv"), QStringLiteral("另将结果写入 CSV 文件 FILE。"),
                                       QStringLiteral("FILE"));
    parser.addOptions({langOption, jsonOption, csvOption});
    parser.addPositionalArgument(QStringLiteral("REFERENCE"), QStringLiteral("原卷文本文件。"));
    parser.addPositionalArgument(QStringLiteral("ANSWER"), QStringLiteral("答卷文本文件。"),
                                 QStringLiteral("ANSWER..."));
    // File names as given, byte for byte, also where they are not UTF-8.
    if (!parser.parse(vx::nativeArguments(argc, argv))) return usageError(parser, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        print(stdout, parser.helpText());
        return 0;
    }

    const QString lang = parser.value(langOption);
    if (lang != QLatin1String("zh") && lang != QLatin1String("en") && lang != QLatin1String("de"))
        return usageError(parser, QStringLiteral("--lang 须为 zh、en 或 de。"));
    const bool wordMode = lang != QLatin1String("zh");
    const bool json = parser.isSet(jsonOption);
    if (json && parser.isSet(csvOption))
        return usageError(parser, QStringLiteral("--json 与 --csv 不能同时使用。"));
    const QStringList files = parser.positionalArguments();
    if (files.size() < 2) return usageError(parser, QStringLiteral("需要一个原卷文件和至少一个答卷文件。"));

    const std::optional<vx::TextFile> reference = vx::readTextFile(files.first());
    if (!reference) {
        fail(QStringLiteral("无法读取原卷文件：%1").arg(vx::ScoreReport::terminalText(files.first())));
        return 1;
    }

    int status = 0;
    QList<vx::ScoredAnswer> scored;
    for (const QString& path : files.mid(1)) {
        const std::optional<vx::TextFile> answer = vx::readTextFile(path);
        if (!answer) {
            fail(QStringLiteral("无法读取答卷文件：%1").arg(vx::ScoreReport::terminalText(path)));
            status = 1;
            continue;
        }
        vx::ScoredAnswer entry{path, vx::comparetranscripts(reference->lines, answer->lines, wordMode)};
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
            fail(QStringLiteral("无法写入 CSV 文件：%1").arg(vx::ScoreReport::terminalText(parser.value(csvOption))));
            status = 1;
        }
    }
    return status;
}
