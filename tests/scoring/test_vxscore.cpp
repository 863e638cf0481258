// vxscore end to end: transcript files in every encoding, JSON, CSV, table, failures.

#include "textcodec.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

struct ToolRun
{
    // -1 stands for a run that did not exit normally; the tests expect only 0, 1 or 2, so a crash
    // cannot pass for an exit code.
    int status = -1;
    QString out, err;
};

ToolRun vxscore(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VX_PROGRAM_DIR "/vxscore"), arguments);
    process.waitForFinished(30000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class VxScore : public ::testing::Test
{
protected:
    // The encoded bytes are written without line end translation, so \r\n, \r and \n reach vxscore
    // as the test spells them. The file is closed when the function returns, before vxscore runs.
    QString write(const QString& name, const QString& text, TextEncoding encoding)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encodeText(text, encoding));
        return path;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(VxScore, JsonLinesForAnswersInEveryEncodingAndAMissingFile)
{
    const QString reference = write("原卷.txt", "我们去学校。\r\n", TextEncoding::Utf8);
    const QString gb = write("gb.txt", "我去学校了\r\n", TextEncoding::Gb18030);
    // A lone \r stands between the characters; the two parts must still count as one answer of
    // five.
    const QString utf16 = write("utf16.txt", "我们\r去学校\n", TextEncoding::Utf16LE);
    const QString empty = write("empty.txt", "。\r\n", TextEncoding::Utf16BE);
    const QString missing = dir.filePath("missing.txt");

    const ToolRun run = vxscore({"--lang", "zh", "--json", reference, gb, missing, utf16, empty});
    // One unreadable answer makes the exit status 1, although the others still get their rows.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(missing)) << run.err.toStdString();
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    // The answer that could not be read keeps its row, with the reason.
    const QString failed = lines.takeAt(1);
    EXPECT_TRUE(failed.startsWith("{\"answer\":\"" + missing + "\"")) << failed.toStdString();
    EXPECT_TRUE(failed.contains("\"has_score\":false"));
    EXPECT_TRUE(failed.endsWith(",\"error\":\"无法读取文件：" + missing + "\"}")) << failed.toStdString();
    // takeAt() removed the failed row, so the indexes now run gb, utf16, empty. Four of five
    // characters match here, and 4/5 gives 80; 们 is missing and 了 is extra.
    EXPECT_EQ(lines[0], "{\"answer\":\"" + gb +
                            "\",\"n1\":5,\"n2\":5,\"matched\":4,\"has_score\":true,\"score\":80,"
                            "\"fluency\":80,\"conformity\":80,\"missing\":\" 们\",\"extra\":\" 了\",\"error\":null}");
    EXPECT_EQ(lines[1], "{\"answer\":\"" + utf16 +
                            "\",\"n1\":5,\"n2\":5,\"matched\":5,\"has_score\":true,"
                            "\"score\":100,\"fluency\":100,\"conformity\":100,\"missing\":\"\","
                            "\"extra\":\"\",\"error\":null}");
    // The full stop is no unit, so n2 is 0 and there is no score: null, not 0, with the whole
    // reference listed as missing.
    EXPECT_EQ(lines[2], "{\"answer\":\"" + empty +
                            "\",\"n1\":5,\"n2\":0,\"matched\":0,\"has_score\":false,"
                            "\"score\":null,\"fluency\":null,\"conformity\":null,"
                            "\"missing\":\" 我 们 去 学 校\",\"extra\":\"\",\"error\":null}");
}

TEST_F(VxScore, CsvFileAndReadableTableInWordMode)
{
    const QString reference = write("ref.txt", "The cat sat on the mat.\n", TextEncoding::Utf8Bom);
    // The quotes and the comma in the name are what the CSV row has to escape.
    const QString answer = write("a \"quoted\", name.txt", "the cat sat on mat\n", TextEncoding::Utf8);
    const QString csv = dir.filePath("scores.csv");

    const ToolRun run = vxscore({"--lang", "en", "--csv", csv, reference, answer});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 5 of 6 reference words match, shown as 83, and 5 of 5 answer words, shown as 100. The
    // answer's "the" counts against the later "the" of the reference and case matters, so "The" is
    // the missing word. Quotes in the name are doubled on a copy, because replace() changes the
    // string it is called on.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "\uFEFFanswer,n1,n2,matched,has_score,score,fluency,conformity,missing,extra,error\r\n\"" +
                  QString(answer).replace("\"", "\"\"") + "\",6,5,5,true,83,100,83,\" The\",\"\",\"\"\r\n");

    const QStringList table = run.out.split('\n');
    ASSERT_GE(table.size(), 5) << run.out.toStdString();
    EXPECT_TRUE(table[0].startsWith("答卷"));
    EXPECT_TRUE(table[1].startsWith(answer));
    // simplified() reduces the column padding to single blanks. After the three percentages come
    // n1, n2, matched, then one missing and no extra word.
    EXPECT_EQ(table[1].mid(answer.size()).simplified(), "83% 100% 83% 6 5 5 1 0");
    EXPECT_TRUE(run.out.contains("漏的字词： The\n"));
}

TEST_F(VxScore, UsageAndReferenceErrors)
{
    const QString answer = write("a.txt", "x", TextEncoding::Utf8);
    const struct
    {
        QStringList arguments;
        // 2 for wrong arguments, 1 for a file that cannot be read or written; the error output
        // only has to contain the given part.
        int status;
        QString message;
    } cases[] = {
        {{"--lang", "fr", answer, answer}, 2, "--lang"},
        {{answer, answer}, 2, "--lang"},
        {{"--lang", "de", answer}, 2, "原卷"},
        {{"--lang", "de", "--json", "--csv", dir.filePath("x.csv"), answer, answer}, 2, "--csv"},
        {{"--lang", "de", dir.filePath("none.txt"), answer}, 1, dir.filePath("none.txt")},
        {{"--lang", "de", "--csv", dir.filePath("no/such/dir.csv"), answer, answer}, 1, "no/such/dir.csv"},
    };
    for (const auto& c : cases) {
        const ToolRun run = vxscore(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}
