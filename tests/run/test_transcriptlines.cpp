// A transcript's lines go through its text area unchanged: what the area hands the
// comparison, the expected text and the caches is what was put in it or recognised.

#include "transcriptlines.h"

#include <QPlainTextEdit>
#include <QTest>

class TestTranscriptLines : public QObject
{
    Q_OBJECT

private slots:
    void linesComeBackAsTheyWent()
    {
        QPlainTextEdit area;
        vx::makeTranscriptArea(area);
        // "z B 3 kg" with no-break spaces is three words, not six; a line separator
        // stays within its line.
        const QStringList lines = {QStringLiteral("z\u00A0B 3\u00A0kg"), QStringLiteral("eins\u2028zwei"),
                                   QString(), QStringLiteral("\tdrei  ")};
        vx::setLines(area, lines);
        QCOMPARE(vx::linesOf(area), lines);

        vx::setLines(area, {});
        QCOMPARE(vx::linesOf(area), QStringList{QString()});
        vx::replaceLastLine(area, QStringLiteral("Guten\u00A0Tag"));
        vx::appendEmptyLine(area);
        QCOMPARE(vx::linesOf(area), (QStringList{QStringLiteral("Guten\u00A0Tag"), QString()}));
    }
};

QTEST_MAIN(TestTranscriptLines)
#include "test_transcriptlines.moc"
