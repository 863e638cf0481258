// vxscore in shares: --shard K/N writes a share's rows, --merge puts the shares back
// into exactly what one run over all answers writes, and refuses shares that do not
// make one whole class. Text answers, so the runs are quick; a recorded reference is
// read, never written, by the shares.

#include "testfiles.h"
#include "textcodec.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vx;
using vx::test::readBytes;
using vx::test::writeBytes;

namespace {

struct ToolRun
{
    // A run that crashed reads as -1, which matches none of the exit codes 0, 1 and 2 the tests
    // expect.
    int status = -1;
    QByteArray out;
    QString err;
};

class VxScoreShares : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Two reference lines, so the aligned view's line breaks travel too.
        write("lesson.txt", "我们去学校。\r\n老师在教室里。\r\n", TextEncoding::Utf8);
        write("lesson2.txt", "我们去公园。\r\n", TextEncoding::Utf8);
        // The answers differ from the lesson in different ways: a missing ending, one line only,
        // bare punctuation, the two lines swapped, other words, almost nothing in common, and an
        // exact copy. The rows to be compared are therefore not all alike.
        const QStringList texts = {"我们去学校了\r\n老师在教室",
                                   "我去学校\r\n",
                                   "。\r\n",
                                   "老师在教室里我们去学校",
                                   "我们去学校。老师在家里。",
                                   "他们\r\n",
                                   "我们去学校。\r\n老师在教室里。\r\n"};
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // Names a spreadsheet or a page must keep whole, and one in another encoding.
            const QString name = QStringList{"安娜.txt", "ben \"b\", jr.txt", "chen.txt", "d<i>.txt",
                                             "eve.txt",  "fay.txt",           "gu.txt"}[i];
            // Only the second answer is GB18030. Most runs here pass no --encoding, so the tool
            // has to tell the encodings apart by itself, in a share as in a single run.
            answers.append(write(name, texts[i], i == 1 ? TextEncoding::Gb18030 : TextEncoding::Utf8));
        }
        // It goes into the middle of the list, so a merge that moved failed rows to the end would
        // not match the single run.
        answers.insert(3, "missing.txt"); // a failed row
        // The list now has 9 entries but 8 distinct names; the counts in the tests below rest on
        // both numbers.
        answers.append(answers.first());  // named twice
    }

    // Returns the bare name, so a call can be dropped straight into an argument list. The check is
    // an EXPECT because a googletest ASSERT cannot be used in a function that returns a value.
    QString write(const QString& name, const QString& text, TextEncoding encoding)
    {
        EXPECT_TRUE(writeBytes(dir.filePath(name), encodeText(text, encoding)));
        return name;
    }

    ToolRun vxscore(const QStringList& arguments, int timeoutMs = 120000)
    {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(VX_PROGRAM_DIR "/vxscore"), arguments);
        process.waitForFinished(timeoutMs);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
    }

    // The shares of the class, share k written to "NAME-k-of-n.json", given the answers
    // in the order `order`.
    QStringList shard(int n, const QString& name = "part", const QStringList& order = {})
    {
        QStringList files;
        for (int k = 1; k <= n; ++k) {
            const QString file = QStringLiteral("%1-%2-of-%3.json").arg(name).arg(k).arg(n);
            // With --shard, --json takes the file to write as its value; in a plain run or a merge
            // it is a bare switch that prints to standard output, and the next word is already an
            // operand.
            const ToolRun run = vxscore(QStringList{"--lang", "zh", "--shard",
                                                    QStringLiteral("%1/%2").arg(k).arg(n), "--json", file} +
                                        QStringList{"lesson.txt"} + (order.isEmpty() ? answers : order));
            // A share exits with 0 even when it holds the missing answer, unlike a run over the
            // whole class, which exits with 1.
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
            files.append(file);
        }
        return files;
    }

    // The answers of a share file's rows, in order.
    QStringList rowsOf(const QString& file)
    {
        QStringList names;
        const QList<QByteArray> lines = readBytes(dir.filePath(file)).split('\n');
        // Starts at 1 because the first line of a share file is its header, not an answer. The
        // empty piece that split leaves after the last line break is skipped.
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (!lines[i].isEmpty())
                names.append(QJsonDocument::fromJson(lines[i]).object().value("answer").toString());
        return names;
    }

    QString html(const QString& file)
    {
        // The one stamp a report may differ in: when it was made.
        return QString::fromUtf8(readBytes(dir.filePath(file)))
            .replace(QRegularExpression(" · \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d</p>"), " · TIME</p>");
    }

    // Keeps what follows the first "评分完成" marker, so anything a run reports before it does not
    // count in a comparison. Without the marker the result is empty.
    static QString figures(const QString& err) { return err.section("vxscore: 评分完成", 1); }

    QTemporaryDir dir;
    QStringList answers;
};

} // namespace

// One run over all answers gives the expected table, page, standard output and closing figures;
// each split is then merged and held against them byte for byte, apart from the page's time stamp.
TEST_F(VxScoreShares, MergeWritesWhatOneRunWrites)
{
    const ToolRun one = vxscore(
        QStringList{"--lang", "zh", "--csv", "one.csv", "--html", "one.html", "lesson.txt"} + answers);
    ASSERT_EQ(one.status, 1) << "the missing answer fails";
    const ToolRun oneJson = vxscore(QStringList{"--lang", "zh", "--json", "lesson.txt"} + answers);
    // Makes sure the page really shows the lesson's second line, so that equal pages below say
    // something about multi-line text.
    ASSERT_TRUE(html("one.html").contains("老师在教室里"));

    // With 8 distinct answers, 12 shares leave at least four without a row, and the merge must
    // accept those too. A single share checks the same path with nothing to put together.
    for (int n : {1, 3, 12}) { // 12: more shares than answers, some of them empty
        SCOPED_TRACE(n);
        const QStringList parts = shard(n);
        const ToolRun merged = vxscore(QStringList{"--merge", "--csv", "m.csv", "--html", "m.html"} + parts);
        // The merge succeeds although the class contains a failed row; the single run over the
        // same answers ended with 1.
        EXPECT_EQ(merged.status, 0) << merged.err.toStdString();
        EXPECT_EQ(merged.out, one.out);
        EXPECT_EQ(readBytes(dir.filePath("m.csv")), readBytes(dir.filePath("one.csv")));
        EXPECT_EQ(html("m.html"), html("one.html"));
        EXPECT_EQ(figures(merged.err), figures(one.err));
        // Two runs that both lacked the closing line would compare equal as empty strings, so the
        // text must be there.
        EXPECT_FALSE(figures(one.err).isEmpty());
        EXPECT_EQ(vxscore(QStringList{"--merge", "--json"} + parts).out, oneJson.out);
    }
}

// Cuts the same class twice, the second time with the list reversed, and compares share by share.
// Tasks that list a directory in different orders can then still work on one split.
TEST_F(VxScoreShares, SplitDependsOnlyOnWhichAnswersThereAre)
{
    const QStringList parts = shard(3);
    QStringList reversed = answers;
    std::reverse(reversed.begin(), reversed.end());
    const QStringList again = shard(3, "again", reversed);

    QStringList all;
    for (int k = 0; k < 3; ++k) {
        QStringList rows = rowsOf(parts[k]), rowsAgain = rowsOf(again[k]);
        // Only membership is compared; the rows may come in another order within a share.
        std::sort(rows.begin(), rows.end());
        std::sort(rowsAgain.begin(), rowsAgain.end());
        EXPECT_EQ(rows, rowsAgain) << "share " << k + 1;
        // The name occurs twice in the class, so a share holds 0 or 2 of its rows; a 1 would mean
        // the pair was torn apart.
        EXPECT_EQ(rows.count("安娜.txt") % 2, 0) << "an answer named twice stays in one share";
        all += rows;
    }
    // All 9 entries turn up across the shares, the repeated one counted twice, so none was dropped
    // or scored in two shares.
    EXPECT_EQ(all.size(), answers.size());
    QList<qsizetype> sizes; // 8 distinct answers: 3, 3 and 2
    for (const QString& part : parts) {
        const QStringList rows = rowsOf(part);
        // The set folds the repeated name into one, because the split is even over distinct
        // answers, not over rows.
        sizes.append(QSet<QString>(rows.begin(), rows.end()).size());
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, QList<qsizetype>({2, 3, 3}));

    // Shares given the answers in different orders still merge, listed by name.
    const ToolRun mixed = vxscore({"--merge", "--json", parts[0], again[1], parts[2]});
    EXPECT_EQ(mixed.status, 0) << mixed.err.toStdString();
    EXPECT_TRUE(mixed.err.contains("顺序不同")) << mixed.err.toStdString();
    // Merged JSON has one line per entry and no header, hence 9 line breaks.
    EXPECT_EQ(mixed.out.count('\n'), answers.size());
}

TEST_F(VxScoreShares, AnswerListsNameTheSameAnswersAsArguments)
{
    QByteArray nul, lines;
    for (const QString& a : answers) {
        nul += a.toUtf8() + '\0';
        lines += a.toUtf8() + "\r\n";
    }
    ASSERT_TRUE(writeBytes(dir.filePath("answers.list0"), nul));
    ASSERT_TRUE(writeBytes(dir.filePath("answers.list"), "\n" + lines));
    const QByteArray expected = vxscore(QStringList{"--lang", "zh", "--json", "lesson.txt"} + answers).out;
    EXPECT_EQ(vxscore({"--lang", "zh", "--json", "--answers-from", "answers.list0", "lesson.txt"}).out,
              expected);
    EXPECT_EQ(vxscore({"--lang", "zh", "--json", "--answers-from", "answers.list", "lesson.txt"}).out,
              expected);

    // A name that is not UTF-8 goes through a share and the merge byte for byte.
    write("raw.txt", "我们去学校\r\n", TextEncoding::Utf8);
    ASSERT_EQ(std::rename(QFile::encodeName(dir.filePath("raw.txt")).constData(),
                          QFile::encodeName(dir.filePath("r")).append("\xe9.txt").constData()),
              0);
    ASSERT_TRUE(writeBytes(dir.filePath("raw.list"), lines + "r\xe9.txt\n"));
    const QStringList raw = {"--answers-from", "raw.list", "lesson.txt"};
    const ToolRun one = vxscore(QStringList{"--lang", "zh", "--json"} + raw);
    ASSERT_EQ(vxscore(QStringList{"--lang", "zh", "--shard", "1/1", "--json", "raw.json"} + raw).status, 0);
    const ToolRun merged = vxscore({"--merge", "--json", "raw.json"});
    EXPECT_TRUE(merged.out.contains(
        "{\"answer\":\"r\\\\xe9.txt\",\"answer_bytes\":\"72e92e747874\",\"n1\":11,\"n2\":5,"))
        << merged.out.toStdString();
    EXPECT_EQ(merged.out, one.out);
    std::remove(QFile::encodeName(dir.filePath("r")).append("\xe9.txt").constData());

    const ToolRun none = vxscore({"--lang", "zh", "--answers-from", "nothing.list", "lesson.txt"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.contains("nothing.list")) << none.err.toStdString();
}

TEST_F(VxScoreShares, MergeRefusesSharesThatDoNotMakeOneWholeClass)
{
    const QStringList parts = shard(3);
    const QStringList otherCount = shard(2);
    // Share 2 made against another reference, in English, over other answers.
    auto remade = [&](const QString& name, const QStringList& arguments) {
        const ToolRun run = vxscore(QStringList{"--shard", "2/3", "--json", name} + arguments);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        return name;
    };
    const QString otherLesson =
        remade("other-lesson.json", QStringList{"--lang", "zh", "lesson2.txt"} + answers);
    const QString english = remade("english.json", QStringList{"--lang", "en", "lesson.txt"} + answers);
    const QString fewer = remade("fewer.json", QStringList{"--lang", "zh", "lesson.txt"} + answers.mid(1));
    const QString encoded =
        remade("encoded.json", QStringList{"--lang", "zh", "--encoding", "UTF-8", "lesson.txt"} + answers);
    const QString plain =
        remade("plain.json", QStringList{"--lang", "zh", "--no-expect", "lesson.txt"} + answers);

    QByteArray bytes = readBytes(dir.filePath(parts[1]));
    ASSERT_TRUE(
        writeBytes(dir.filePath("cut.json"), bytes.left(bytes.lastIndexOf('\n', bytes.size() - 2) + 1)));
    ASSERT_TRUE(writeBytes(dir.filePath("forged.json"),
                           QByteArray(bytes).replace("\"reference\":\"我\"", "\"reference\":\"你\"")));
    ASSERT_NE(readBytes(dir.filePath("forged.json")), bytes);
    ASSERT_TRUE(writeBytes(dir.filePath("table.json"), "答卷,得分\r\n"));
    const QByteArray first = readBytes(dir.filePath(parts[0]));
    ASSERT_TRUE(writeBytes(dir.filePath("many.json"),
                           QByteArray(first).replace("\"shares\":3,", "\"shares\":1000000,")));
    // A share of a vxscore that heard every answer plainly and did not say so.
    ASSERT_TRUE(
        writeBytes(dir.filePath("older.json"), QByteArray(bytes).replace("\"expected_text\":true,", "")));
    ASSERT_NE(readBytes(dir.filePath("older.json")), bytes);

    const struct
    {
        QStringList shares;
        QString message;
    } cases[] = {
        {{parts[0], parts[2]}, "缺第 2 份。"},
        {{"many.json"}, "共 1000000 份，缺 999999 份：第 2、3、4、"},
        {{parts[0], parts[1], parts[1], parts[2]}, "第 2/3 份给了两次"},
        {{parts[0], otherCount[1], parts[2]}, "总份数不同"},
        {{parts[0], otherLesson, parts[2]}, "原卷不同"},
        {{parts[0], english, parts[2]}, "语言不同"},
        {{parts[0], fewer, parts[2]}, "答卷名单不同"},
        {{parts[0], encoded, parts[2]}, "文本编码不同"},
        {{parts[0], plain, parts[2]}, "答卷识别方式不同"},
        {{parts[0], "older.json", parts[2]}, "答卷识别方式不同"},
        {{parts[0], "cut.json", parts[2]}, "cut.json"},
        {{parts[0], "forged.json", parts[2]}, "forged.json（第"},
        {{parts[0], "table.json", parts[2]}, "table.json（第 1 行）"},
        {{parts[0], "gone.json", parts[2]}, "gone.json"},
    };
    for (const auto& c : cases) {
        const ToolRun run =
            vxscore(QStringList{"--merge", "--csv", "refused.csv", "--html", "refused.html"} + c.shares);
        EXPECT_EQ(run.status, 1) << c.shares.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << c.message.toStdString() << "\n" << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("份 份")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(QFile::exists(dir.filePath("refused.csv")) ||
                     QFile::exists(dir.filePath("refused.html")))
            << "a refused merge writes nothing";
    }
    const ToolRun wrongLanguage = vxscore(QStringList{"--merge", "--lang", "en"} + parts);
    EXPECT_EQ(wrongLanguage.status, 1);
    EXPECT_TRUE(wrongLanguage.err.contains("--lang en")) << wrongLanguage.err.toStdString();
}

// The merge computes each row's figures again from the row's own units: a share whose
// score, counts, unit texts or steps were edited is refused, naming the share and the answer.
TEST_F(VxScoreShares, MergeRefusesRowsWhoseFiguresDisagreeWithTheirUnits)
{
    const QString part = shard(1).first();
    const QList<QByteArray> lines = readBytes(dir.filePath(part)).split('\n');
    auto rowOf = [&](const char* answer) {
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (lines[i].startsWith(QByteArray("{\"answer\":\"") + answer)) return i;
        return qsizetype(-1);
    };
    const struct
    {
        const char* name;
        const char* answer;
        QByteArray from;
        QByteArray to;
    } edits[] = {
        {"a higher score", "ben", "\"score\":36,", "\"score\":100,"},
        {"more units matched than there are", "ben", "\"matched\":4,", "\"matched\":99,"},
        {"other missing units", "ben", "\"missing\":\" 们 老 师 在 教 室 里\"", "\"missing\":\" 们\""},
        {"another answer unit in a match", "ben", "\"reference\":\"我\",\"answer\":\"我\"",
         "\"reference\":\"我\",\"answer\":\"你\""},
        {"steps the alignment would not take", "ben",
         "{\"op\":\"match\",\"reference\":\"我\",\"answer\":\"我\"},{\"op\":\"omission\",\"reference\":"
         "\"们\"}",
         "{\"op\":\"omission\",\"reference\":\"我\"},{\"op\":\"substitution\",\"reference\":\"们\","
         "\"answer\":\"我\"}"},
        {"figures on a failed answer", "missing", "\"n1\":0,", "\"n1\":11,"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        const qsizetype row = rowOf(e.answer);
        ASSERT_GT(row, 0);
        QList<QByteArray> edited = lines;
        ASSERT_TRUE(edited[row].contains(e.from)) << edited[row].toStdString();
        edited[row].replace(e.from, e.to);
        ASSERT_TRUE(writeBytes(dir.filePath("edited.json"), edited.join('\n')));
        const ToolRun run = vxscore({"--merge", "--csv", "edited.csv", "edited.json"});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(
            run.err.contains(QStringLiteral("edited.json 第 %1 行（答卷 %2").arg(row + 1).arg(e.answer)))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(QFile::exists(dir.filePath("edited.csv")));
    }
    EXPECT_EQ(vxscore({"--merge", "--json", part}).status, 0) << "the share as written merges";

    // A row a teacher checked carries figures of corrections the share does not hold:
    // its recogniser's score must be the comparison's and its figures follow the rule
    // (here "们" found read: the answer gains it).
    const qsizetype ben = rowOf("ben");
    QByteArray checked = lines[ben];
    const std::pair<QByteArray, QByteArray> corrected[] = {
        {"\"n2\":4,\"matched\":4,", "\"n2\":5,\"matched\":5,"},
        {"\"score\":36,\"fluency\":100,\"conformity\":36,",
         "\"score\":45,\"fluency\":100,\"conformity\":45,"},
        {"\"missing\":\" 们 老 师 在 教 室 里\"", "\"missing\":\" 老 师 在 教 室 里\""},
        {"\"teacher_checked\":false,\"recognised_score\":36",
         "\"teacher_checked\":true,\"recognised_score\":36"}};
    for (const auto& [from, to] : corrected) {
        ASSERT_TRUE(checked.contains(from)) << checked.toStdString();
        checked.replace(from, to);
    }
    const struct
    {
        const char* name;
        QByteArray from;
        QByteArray to;
        int status;
    } checks[] = {
        {"as checked", {}, {}, 0},
        {"a higher score", "\"score\":45,", "\"score\":100,", 1},
        {"another recogniser's score", "\"recognised_score\":36", "\"recognised_score\":90", 1},
        {"more matched than missing allow", "\"matched\":5,", "\"matched\":11,", 1},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> edited = lines;
        edited[ben] = QByteArray(checked).replace(c.from, c.to);
        ASSERT_TRUE(writeBytes(dir.filePath("checked.json"), edited.join('\n')));
        const ToolRun run = vxscore({"--merge", "--json", "checked.json"});
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        if (c.status == 0)
            EXPECT_TRUE(run.out.contains("\"score\":45,")) << run.out.toStdString();
        else
            EXPECT_TRUE(run.err.contains("（答卷 ben")) << run.err.toStdString();
    }
}

// A FIFO named as a share or as the list of answers is refused, as answers are: opening
// it to read would wait for a writer for ever.
TEST_F(VxScoreShares, AFifoIsRefusedNotWaitedOn)
{
    const QString part = shard(1).first();
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    const QStringList runs[] = {{"--merge", "--json", part, "fifo"},
                                {"--lang", "zh", "--answers-from", "fifo", "lesson.txt"}};
    for (const QStringList& arguments : runs) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun run = vxscore(arguments, 10000);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains("fifo（不是普通文件")) << run.err.toStdString();
    }
}

// Wrong command lines end with status 2, apart from the 1 used for failed work, and the message
// must mention the option concerned. K in K/N runs from 1 to N, so 0/3 and 4/3 mark both ends.
TEST_F(VxScoreShares, UsageErrors)
{
    const struct
    {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{"--lang", "zh", "--shard", "2/3", "lesson.txt", "eve.txt"}, "--json FILE"},
        {{"--lang", "zh", "--shard", "0/3", "--json", "p.json", "lesson.txt", "eve.txt"}, "--shard"},
        {{"--lang", "zh", "--shard", "4/3", "--json", "p.json", "lesson.txt", "eve.txt"}, "--shard"},
        {{"--lang", "zh", "--shard", "1/x", "--json", "p.json", "lesson.txt", "eve.txt"}, "--shard"},
        {{"--lang", "zh", "--shard", "1/3", "--json", "p.json", "--html", "p.html", "lesson.txt", "eve.txt"},
         "--html"},
        {{"--lang", "zh", "--json=p.json", "lesson.txt", "eve.txt"}, "--json"},
        {{"--merge", "--fresh", "p.json"}, "--fresh"},
        {{"--merge"}, "--merge"},
        {{"--lang", "zh", "--reference-only", "--csv", "x.csv", "lesson.txt"}, "--csv"},
        {{"--lang", "zh", "--reference-only", "lesson.txt", "eve.txt"}, "--reference-only"},
    };
    for (const auto& c : cases) {
        const ToolRun run = vxscore(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    // Most cases name p.json as output or input, and none may create it: the command line is
    // rejected before anything is written.
    EXPECT_FALSE(QFile::exists(dir.filePath("p.json")));
}

// A file name forgotten after --json (with --shard), --csv or --html makes the next
// argument the output: vxscore refuses to write over an input, and writes a share only
// where nothing stands or where its own share file stands.
TEST_F(VxScoreShares, AnOutputNeverReplacesAnInputOrAFileThatIsNoShare)
{
    write("notes.txt", "教案\r\n", TextEncoding::Utf8);
    ASSERT_TRUE(writeBytes(dir.filePath("answers.list"), "eve.txt\n"));
    const QByteArray lesson = readBytes(dir.filePath("lesson.txt"));
    const struct
    {
        QStringList arguments;
        QString kept;
    } cases[] = {
        {{"--lang", "zh", "--shard", "1/2", "--json", "lesson.txt", "eve.txt", "fay.txt"}, "lesson.txt"},
        {{"--lang", "zh", "--shard", "1/2", "--json", "notes.txt", "lesson.txt", "eve.txt"}, "notes.txt"},
        {{"--lang", "zh", "--shard", "1/1", "--json", "answers.list", "--answers-from", "answers.list",
          "lesson.txt"},
         "answers.list"},
        {{"--lang", "zh", "--csv", "eve.txt", "lesson.txt", "eve.txt"}, "eve.txt"},
        {{"--lang", "zh", "--html", "fay.txt", "lesson.txt", "eve.txt", "fay.txt"}, "fay.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const QByteArray before = readBytes(dir.filePath(c.kept));
        const ToolRun run = vxscore(c.arguments);
        EXPECT_EQ(run.status, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("不写入 " + c.kept)) << run.err.toStdString();
        EXPECT_EQ(readBytes(dir.filePath(c.kept)), before);
    }
    EXPECT_EQ(readBytes(dir.filePath("lesson.txt")), lesson);

    // The share run again, over its own file, and a merge that would write over a share.
    const QStringList parts = shard(2);
    EXPECT_EQ(shard(2), parts);
    const QByteArray first = readBytes(dir.filePath(parts[0]));
    const ToolRun merge = vxscore({"--merge", "--csv", parts[0], parts[0], parts[1]});
    EXPECT_EQ(merge.status, 2) << merge.err.toStdString();
    EXPECT_EQ(readBytes(dir.filePath(parts[0])), first);
}

// A recorded reference: shares read the transcript --reference-only made, and never
// transcribe or write it themselves (two tasks would write the same file).
TEST_F(VxScoreShares, SharesReadTheRecordedReferencesTranscriptMadeBefore)
{
    const QString librivox =
        "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-";
    // Copied into the test directory because the transcript is written beside the recording, as
    // talk.txt.
    ASSERT_TRUE(QFile::copy(librivox + "0880.wav", dir.filePath("talk.wav")));
    write("a.txt", "he was not an ill disposed young man\n", TextEncoding::Utf8);
    const QStringList share = {"--lang", "en",     "--fresh",  "--shard", "1/1",
                               "--json", "p.json", "talk.wav", "a.txt"};

    // No transcript exists yet, so the share must stop, point to --reference-only and leave
    // neither a transcript nor a share file.
    const ToolRun early = vxscore(share);
    EXPECT_EQ(early.status, 1);
    EXPECT_TRUE(early.err.contains("--reference-only")) << early.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("talk.txt"))) << "a share wrote the reference's transcript";
    EXPECT_FALSE(QFile::exists(dir.filePath("p.json")));

    const ToolRun reference = vxscore({"--lang", "en", "--reference-only", "talk.wav"});
    EXPECT_EQ(reference.status, 0) << reference.err.toStdString();
    EXPECT_TRUE(reference.out.contains("was not")) << reference.out.toStdString();
    const QByteArray transcript = readBytes(dir.filePath("talk.txt"));
    ASSERT_FALSE(transcript.isEmpty());
    // Swaps in a transcript without "disposed". If the share transcribed the recording again, the
    // text would be overwritten and the counts below would change.
    ASSERT_TRUE(writeBytes(dir.filePath("talk.txt"), "he was not an ill young man\r\n"));

    const ToolRun late = vxscore(share); // --fresh reaches the answers only
    EXPECT_EQ(late.status, 0) << late.err.toStdString();
    EXPECT_EQ(readBytes(dir.filePath("talk.txt")), "he was not an ill young man\r\n");
    const ToolRun merged = vxscore({"--merge", "--json", "p.json"});
    // The edited transcript has 7 words and the answer 8; all 7 match and "disposed" is the one
    // extra. That shows the score came from the edited file, not from the recording.
    EXPECT_TRUE(merged.out.contains("\"n1\":7,\"n2\":8,\"matched\":7,")) << merged.out.toStdString();
    // A plain run without shares also reads the existing transcript, so it prints the same row.
    EXPECT_EQ(merged.out, vxscore({"--lang", "en", "--json", "talk.wav", "a.txt"}).out);
}

// The times of a row (each answer unit's with its doubt, an omission's point, the
// reading time and rate) go through a share and come out of the merge as they went in; a share whose
// times do not agree with each other is refused, and one without them is a class
// without times.
TEST_F(VxScoreShares, TimesGoThroughAShareAndAreChecked)
{
    write("lesson-en.txt", "We read good stories.\n", TextEncoding::Utf8);
    write("anna.txt", "We read stories\n", TextEncoding::Utf8);
    write("ben.txt", "We read stories today\n", TextEncoding::Utf8);
    ASSERT_EQ(vxscore({"--lang", "en", "--shard", "1/1", "--json", "plain.json", "lesson-en.txt", "anna.txt",
                       "ben.txt"})
                  .status,
              0);
    const QList<QByteArray> plain = readBytes(dir.filePath("plain.json")).split('\n');
    ASSERT_EQ(plain.size(), 4);
    // Anna's row as a recording with times would give it: 620 to 1500 ms, 3 words matched.
    QByteArray anna = plain[1];
    const std::pair<const char*, const char*> timed[] = {
        {"\"answer\":\"We\"}", "\"answer\":\"We\",\"start_ms\":620,\"end_ms\":810,\"confidence\":0.982}"},
        {"\"answer\":\"read\"}",
         "\"answer\":\"read\",\"start_ms\":810,\"end_ms\":1000,\"confidence\":1,\"doubtful\":true}"},
        {"\"reference\":\"good\"}", "\"reference\":\"good\",\"at_ms\":1050}"},
        {"\"answer\":\"stories\"}",
         "\"answer\":\"stories\",\"start_ms\":1100,\"end_ms\":1500,\"confidence\":0.5}"},
        {"\"reading_ms\":null,\"wcpm\":null", "\"reading_ms\":880,\"wcpm\":204.5"}};
    for (const auto& [from, to] : timed) {
        ASSERT_TRUE(anna.contains(from)) << anna.toStdString();
        anna.replace(from, to);
    }
    auto share = [&](const QString& name, const QByteArray& annaRow, const QByteArray& benRow) {
        EXPECT_TRUE(writeBytes(dir.filePath(name), plain[0] + '\n' + annaRow + '\n' + benRow + '\n'));
        return name;
    };
    share("timed.json", anna, plain[2]);

    const ToolRun json = vxscore({"--merge", "--json", "timed.json"});
    EXPECT_EQ(json.status, 0) << json.err.toStdString();
    EXPECT_EQ(json.out, anna + '\n' + plain[2] + '\n');
    EXPECT_TRUE(json.err.contains(
        "vxscore: 每分钟读对词数（1 份有时间）：平均 204.5，中位数 204.5，最低 204.5，最高 204.5\n"))
        << json.err.toStdString();
    const ToolRun table = vxscore({"--merge", "--csv", "timed.csv", "timed.json"});
    const QStringList rows = QString::fromUtf8(table.out).split(QChar('\n'));
    ASSERT_GE(rows.size(), 3) << table.out.toStdString();
    EXPECT_TRUE(rows[0].endsWith("每分钟读对词数  教师核对"));
    EXPECT_TRUE(rows[1].startsWith("anna.txt") && rows[1].endsWith(" 204.5")) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith("ben.txt") && rows[2].endsWith(" -")) << rows[2].toStdString();
    const QStringList csv = QString::fromUtf8(readBytes(dir.filePath("timed.csv"))).split("\r\n");
    ASSERT_GE(csv.size(), 3);
    EXPECT_TRUE(csv[0].endsWith(",error,reading_ms,wcpm,teacher_checked,recognised_score,warning"));
    EXPECT_TRUE(csv[1].endsWith(",\"\",880,204.5,false,75,\"\"")) << csv[1].toStdString();
    EXPECT_TRUE(csv[2].endsWith(",\"\",,,false,75,\"\"")) << csv[2].toStdString();

    // A share of a vxscore that kept no times: its rows are answers without them.
    QByteArray older = plain[1];
    older.replace(",\"reading_ms\":null,\"wcpm\":null", "");
    share("older.json", older, plain[2]);
    const ToolRun old = vxscore({"--merge", "--json", "older.json"});
    EXPECT_EQ(old.status, 0) << old.err.toStdString();
    EXPECT_EQ(old.out, plain[1] + '\n' + plain[2] + '\n');

    const struct
    {
        const char* name;
        const char* from;
        const char* to;
    } broken[] = {
        {"an omission's point that is not between its neighbours", "\"at_ms\":1050", "\"at_ms\":1051"},
        {"an omission without its point", ",\"at_ms\":1050", ""},
        {"another reading time", "\"reading_ms\":880", "\"reading_ms\":881"},
        {"another rate", "\"wcpm\":204.5", "\"wcpm\":204.6"},
        {"no rate beside the times", "\"reading_ms\":880,\"wcpm\":204.5",
         "\"reading_ms\":null,\"wcpm\":null"},
        {"a time ending before it starts", "\"start_ms\":620,\"end_ms\":810",
         "\"start_ms\":820,\"end_ms\":810"},
        {"a negative time", "\"start_ms\":620", "\"start_ms\":-620"},
        {"a confidence above 1", "\"confidence\":0.5", "\"confidence\":1.5"},
        {"a start without an end", ",\"end_ms\":1500", ""},
        {"a fraction of a millisecond", "\"end_ms\":1500", "\"end_ms\":1500.5"},
        {"a time too large to hold exactly", "\"end_ms\":1500", "\"end_ms\":1e300"},
        {"a time on a unit not said", "\"reference\":\"good\",\"at_ms\":1050",
         "\"reference\":\"good\",\"at_ms\":1050,\"start_ms\":1000,\"end_ms\":1100,\"confidence\":1"},
        {"a doubt that is not true", "\"doubtful\":true", "\"doubtful\":false"},
        {"a doubt without a time",
         "\"answer\":\"stories\",\"start_ms\":1100,\"end_ms\":1500,\"confidence\":0.5",
         "\"answer\":\"stories\",\"doubtful\":true"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        QByteArray row = anna;
        ASSERT_TRUE(row.contains(b.from));
        share("broken.json", row.replace(b.from, b.to), plain[2]);
        const ToolRun run = vxscore({"--merge", "--json", "broken.json"});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains("broken.json（第 2 行）")) << run.err.toStdString();
    }
    // Times in a row that says it has none.
    share("broken.json",
          older.replace("\"answer\":\"We\"}",
                        "\"answer\":\"We\",\"start_ms\":1,\"end_ms\":2,\"confidence\":1}"),
          plain[2]);
    EXPECT_TRUE(vxscore({"--merge", "--json", "broken.json"}).err.contains("broken.json（第 2 行）"));
}

// Recorded answers heard by the speech core: every answer word comes with its time,
// and two shares merged give the very JSON and CSV of one run, times and rates included.
TEST_F(VxScoreShares, RecordedAnswersKeepTheirTimesThroughShares)
{
    const QString librivox =
        "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-";
    write(
        "lesson-en.txt",
        "he was not an ill disposed young man\nunless to be rather cold hearted and rather selfish is to be "
        "ill disposed\nhe might even have been made amiable himself\n",
        TextEncoding::Utf8);
    // Anna leaves out the middle sentence, Ben reads only it.
    ASSERT_EQ(
        QProcess::execute("sox", {librivox + "0880.wav", librivox + "0930.wav", dir.filePath("anna.wav")}),
        0);
    ASSERT_TRUE(QFile::copy(librivox + "0890.wav", dir.filePath("ben.wav")));
    const QStringList arguments = {"--lang", "en", "lesson-en.txt", "anna.wav", "ben.wav"};

    const ToolRun one = vxscore(QStringList{"--json"} + arguments);
    ASSERT_EQ(one.status, 0) << one.err.toStdString();
    EXPECT_TRUE(one.err.contains("vxscore: 每分钟读对词数（2 份有时间）：平均 ")) << one.err.toStdString();
    const QList<QByteArray> rows = one.out.trimmed().split('\n');
    ASSERT_EQ(rows.size(), 2);
    for (const QByteArray& line : rows) {
        const QJsonObject row = QJsonDocument::fromJson(line).object();
        SCOPED_TRACE(line.toStdString());
        const qint64 reading = row.value("reading_ms").toInteger(-1);
        ASSERT_GT(reading, 1000);
        EXPECT_LT(reading, 12000) << "within the recording";
        EXPECT_NEAR(row.value("wcpm").toDouble(), row.value("matched").toInt() * 60000.0 / double(reading),
                    0.05);
        qint64 lastStart = -1, timed = 0;
        for (const QJsonValue& value : row.value("alignment").toArray()) {
            const QJsonObject step = value.toObject();
            if (step.contains("answer")) {
                ASSERT_TRUE(step.value("start_ms").isDouble() && step.value("end_ms").isDouble());
                EXPECT_GE(step.value("start_ms").toInteger(), lastStart) << "in the order they were said";
                EXPECT_GE(step.value("end_ms").toInteger(), step.value("start_ms").toInteger());
                EXPECT_GE(step.value("confidence").toDouble(-1), 0);
                EXPECT_LE(step.value("confidence").toDouble(2), 1);
                lastStart = step.value("start_ms").toInteger();
                ++timed;
            } else {
                EXPECT_TRUE(step.value("at_ms").isDouble()) << "an omission has its point";
            }
        }
        EXPECT_GT(timed, 5);
    }

    ASSERT_EQ(vxscore(QStringList{"--shard", "1/2", "--json", "t1.json"} + arguments).status, 0);
    ASSERT_EQ(vxscore(QStringList{"--shard", "2/2", "--json", "t2.json"} + arguments).status, 0);
    EXPECT_EQ(vxscore({"--merge", "--json", "t1.json", "t2.json"}).out, one.out);
    ASSERT_EQ(vxscore(QStringList{"--csv", "one.csv"} + arguments).status, 0);
    ASSERT_EQ(vxscore({"--merge", "--csv", "merged.csv", "t1.json", "t2.json"}).status, 0);
    EXPECT_EQ(readBytes(dir.filePath("merged.csv")), readBytes(dir.filePath("one.csv")));
    EXPECT_TRUE(QRegularExpression("\"anna.wav\",.*,\\d+,\\d+\\.\\d,false,\\d+,\"\"\r\n")
                    .match(QString::fromUtf8(readBytes(dir.filePath("one.csv"))))
                    .hasMatch());
}

// A word heard where the text has one that sounds almost like it, the evidence split
// between the two, is marked doubtful on its step and scored as it stands: the reader
// says "still", the teacher's text has "steel".
TEST_F(VxScoreShares, ADoubtfulWordIsMarkedAndScoredAsItStands)
{
    write(
        "lesson-en.txt",
        "Had he married a more amiable woman, he might have been made steel more respectable than he was.\n",
        TextEncoding::Utf8);
    ASSERT_TRUE(QFile::copy(
        "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0920.wav",
        dir.filePath("carl.wav")));
    const ToolRun run = vxscore({"--lang", "en", "--json", "lesson-en.txt", "carl.wav"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject row = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(row.value("score").toInt(), 100) << run.out.toStdString();
    QStringList doubtful;
    for (const QJsonValue& value : row.value("alignment").toArray()) {
        const QJsonObject step = value.toObject();
        if (!step.contains("doubtful")) continue;
        EXPECT_EQ(step.value("doubtful"), QJsonValue(true));
        EXPECT_EQ(step.value("op").toString(), "match");
        doubtful << step.value("answer").toString();
    }
    EXPECT_TRUE(doubtful.contains("steel")) << run.out.toStdString();
    EXPECT_LE(doubtful.size(), 2) << run.out.toStdString();
}
