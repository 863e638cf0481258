#include "classoutputs.h"

#include "classstatistics.h"
#include "textfile.h"

namespace vx {

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Redirected stdout is usually buffered; without the flush its text could appear after stderr
    // messages printed later.
    std::fflush(stream);
}

void printOut(const QString& text)
{
    print(stdout, text);
}

void printError(const QString& message)
{
    print(stderr, QStringLiteral("vxscore: ") + message + QChar('\n'));
}

bool writeClassOutputs(const QList<ScoredAnswer>& answers, const ClassReportHeading& heading,
                       const ClassOutputs& outputs)
{
    bool written = true;
    if (outputs.jsonLines) {
        for (const ScoredAnswer& entry : answers)
            printOut(ScoreReport::jsonLine(entry) + QChar('\n'));
    } else {
        printOut(ScoreReport::table(answers));
    }

    if (!outputs.csvPath.isEmpty()) {
        if (!writeFileWhole(outputs.csvPath, ScoreReport::csvFile(answers))) {
            printError(
                QStringLiteral("无法写入 CSV 文件：%1").arg(ScoreReport::terminalText(outputs.csvPath)));
            written = false;
        }
    }
    if (!outputs.htmlPath.isEmpty()) {
        if (!writeFileWhole(outputs.htmlPath, classReportHtml(answers, heading, outputs.htmlPath).toUtf8())) {
            printError(
                QStringLiteral("无法写入网页文件：%1").arg(ScoreReport::terminalText(outputs.htmlPath)));
            written = false;
        }
    }

    const ClassStatistics statistics = classStatistics(answers);
    printError(countsLine(statistics));
    printError(summaryLine(statistics));
    if (statistics.rated > 0) printError(readingRateLine(statistics));
    return written;
}

} // namespace vx
