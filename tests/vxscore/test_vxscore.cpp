// vxscore end to end: transcript files in every encoding, JSON, CSV, table, failures.

#include "expectedlines.h"
#include "outputrecord.h"
#include "rawprocess.h"
#include "recordingfiles.h"
#include "recordingoutputs.h"
#include "standincore.h"
#include "testfiles.h"
#include "textcodec.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vx;

namespace {

struct ToolRun
{
    int status = -1;
    QString out, err;
};

// The status is -1 when the program ended by a signal or had not ended within the
// time given (it is then killed).
ToolRun vxscore(const QStringList& arguments, const QString& workingDirectory = {}, int timeoutMs = 30000,
                const QString& program = QStringLiteral(VX_PROGRAM_DIR "/vxscore"))
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    const bool ended = process.waitForFinished(timeoutMs);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    return {ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The "alignment" member from steps written "x" (match), "x>y" (substitution), "-x"
// (omission) and "+x" (insertion).
QString alignmentJson(const QStringList& steps)
{
    QStringList out;
    for (const QString& s : steps) {
        if (s.startsWith('-'))
            out << "{\"op\":\"omission\",\"reference\":\"" + s.mid(1) + "\"}";
        else if (s.startsWith('+'))
            out << "{\"op\":\"insertion\",\"answer\":\"" + s.mid(1) + "\"}";
        else if (s.contains('>'))
            out << "{\"op\":\"substitution\",\"reference\":\"" + s.section('>', 0, 0) + "\",\"answer\":\"" +
                       s.section('>', 1) + "\"}";
        else
            out << "{\"op\":\"match\",\"reference\":\"" + s + "\",\"answer\":\"" + s + "\"}";
    }
    return ",\"alignment\":[" + out.join(',') + "]}";
}

// The LibriVox recordings of Debian's pocketsphinx-testdata, by their number.
const QString librivox = "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-";

class VxScore : public ::testing::Test
{
protected:
    // Transcripts that cannot stay beside their recordings go below the test's folder.
    void SetUp() override { qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath("cache"))); }
    void TearDown() override { qunsetenv("XDG_CACHE_HOME"); }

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
    const QString utf16 = write("utf16.txt", "我们\r去学校\n", TextEncoding::Utf16LE);
    const QString empty = write("empty.txt", "。\r\n", TextEncoding::Utf16BE);
    const QString missing = dir.filePath("missing.txt");

    const ToolRun run = vxscore({"--lang", "zh", "--json", reference, gb, missing, utf16, empty});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(missing)) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith("评分完成：4 份答卷，2 份有得分，1 份无得分，1 份失败\n"
                                 "vxscore: 全班 2 份得分：平均 90%，中位数 90%，最低 80%，最高 100%\n"))
        << run.err.toStdString();
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    // The answer that could not be read keeps its row, with the reason.
    const QString failed = lines.takeAt(1);
    EXPECT_TRUE(failed.startsWith("{\"answer\":\"" + missing + "\"")) << failed.toStdString();
    EXPECT_TRUE(failed.contains("\"has_score\":false"));
    EXPECT_TRUE(failed.endsWith(",\"error\":\"无法读取文件：" + missing +
                                "（文件不存在）\",\"reading_ms\":null,\"wcpm\":null,"
                                "\"teacher_checked\":false,\"recognised_score\":null,\"alignment\":null}"))
        << failed.toStdString();
    EXPECT_EQ(lines[0],
              "{\"answer\":\"" + gb +
                  "\",\"n1\":5,\"n2\":5,\"matched\":4,\"has_score\":true,\"score\":80,"
                  "\"fluency\":80,\"conformity\":80,\"missing\":\" 们\",\"extra\":\" 了\",\"error\":null,"
                  "\"reading_ms\":null,\"wcpm\":null,\"teacher_checked\":false,\"recognised_score\":80" +
                  alignmentJson({"我", "-们", "去", "学", "校", "+了"}));
    EXPECT_EQ(lines[1], "{\"answer\":\"" + utf16 +
                            "\",\"n1\":5,\"n2\":5,\"matched\":5,\"has_score\":true,"
                            "\"score\":100,\"fluency\":100,\"conformity\":100,\"missing\":\"\","
                            "\"extra\":\"\",\"error\":null,"
                            "\"reading_ms\":null,\"wcpm\":null,\"teacher_checked\":false,"
                            "\"recognised_score\":100" +
                            alignmentJson({"我", "们", "去", "学", "校"}));
    EXPECT_EQ(lines[2], "{\"answer\":\"" + empty +
                            "\",\"n1\":5,\"n2\":0,\"matched\":0,\"has_score\":false,"
                            "\"score\":null,\"fluency\":null,\"conformity\":null,"
                            "\"missing\":\" 我 们 去 学 校\",\"extra\":\"\",\"error\":null,"
                            "\"reading_ms\":null,\"wcpm\":null,\"teacher_checked\":false,"
                            "\"recognised_score\":null" +
                            alignmentJson({"-我", "-们", "-去", "-学", "-校"}));
}

TEST_F(VxScore, CsvFileAndReadableTableInWordMode)
{
    const QString reference = write("ref.txt", "The cat sat on the mat.\n", TextEncoding::Utf8Bom);
    const QString answer = write("a \"quoted\", name.txt", "the cat sat on mat\n", TextEncoding::Utf8);
    const QString csv = dir.filePath("scores.csv");

    const ToolRun run = vxscore({"--lang", "en", "--csv", csv, reference, answer});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "\uFEFFanswer,n1,n2,matched,has_score,score,fluency,"
              "conformity,missing,extra,error,reading_ms,wcpm,teacher_checked,"
              "recognised_score,warning\r\n\"" +
                  QString(answer).replace("\"", "\"\"") +
                  "\",6,5,5,true,83,100,83,\" The\",\"\",\"\",,,false,83,\"\"\r\n");

    const QStringList table = run.out.split('\n');
    ASSERT_GE(table.size(), 5) << run.out.toStdString();
    EXPECT_TRUE(table[0].startsWith("答卷"));
    EXPECT_TRUE(table[1].startsWith(answer));
    EXPECT_EQ(table[1].mid(answer.size()).simplified(), "83% 100% 83% 6 5 5 1 0 -");
    EXPECT_TRUE(run.out.contains("漏的字词： The\n"));

    // The bag comparison found "The" missing; in order, "the" was said in its place.
    const QString json = vxscore({"--lang", "en", "--json", reference, answer}).out;
    EXPECT_TRUE(json.endsWith(alignmentJson({"The>the", "cat", "sat", "on", "-the", "mat"}) + "\n"))
        << json.toStdString();
}

TEST_F(VxScore, UsageAndReferenceErrors)
{
    const QString answer = write("a.txt", "x", TextEncoding::Utf8);
    const struct
    {
        QStringList arguments;
        int status;
        QString message;
    } cases[] = {
        {{"--lang", "fr", answer, answer}, 2, "--lang"},
        {{answer, answer}, 2, "--lang"},
        {{"--lang", "de", answer}, 2, "原卷"},
        {{"--lang", "de", "--json", "--csv", dir.filePath("x.csv"), answer, answer}, 2, "--csv"},
        {{"--lang", "de", dir.filePath("none.txt"), answer}, 1, dir.filePath("none.txt")},
        {{"--lang", "de", "--csv", dir.filePath("no/such/dir.csv"), answer, answer}, 1, "no/such/dir.csv"},
        {{"--lang", "de", "--html", dir.filePath("no/such/dir.html"), answer, answer}, 1, "no/such/dir.html"},
    };
    for (const auto& c : cases) {
        const ToolRun run = vxscore(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}

TEST_F(VxScore, RecordingsAreTranscribedBesideThemselvesAndABrokenOneGetsItsRow)
{
    const QString reference =
        write("lesson.txt", "he was not an ill disposed young man\n", TextEncoding::Utf8);
    const QString mp3 = dir.filePath("anna.mp3");
    ASSERT_EQ(QProcess::execute("lame", {"--quiet", "-b", "64", librivox + "0880.wav", mp3}), 0);
    const QString wav = dir.filePath("ben.wav");
    ASSERT_TRUE(QFile::copy(librivox + "0880.wav", wav));
    const QString broken = dir.filePath("broken.mp3");
    QFile junk(broken);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(30000, '\x33'));
    junk.close();
    const QString csv = dir.filePath("class.csv");

    const ToolRun run = vxscore({"--lang", "en", "--jobs", "2", "--csv", csv, reference, mp3, broken, wav});
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("[3/3]")) << run.err.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[1].startsWith("\"" + mp3 + "\",8,")) << rows[1].toStdString();
    // No error; the reading time and rate where the core gave times.
    EXPECT_TRUE(QRegularExpression(",\"\",(\\d+,\\d+\\.\\d|,),false,\\d+,\"\"$").match(rows[1]).hasMatch())
        << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith("\"" + broken + "\",")) << rows[2].toStdString();
    EXPECT_TRUE(rows[2].contains("mp3towav.exe")) << rows[2].toStdString();
    EXPECT_TRUE(rows[3].startsWith("\"" + wav + "\",8,")) << rows[3].toStdString();
    const int score = rows[1].section(',', 5, 5).toInt();
    EXPECT_GE(score, 50) << rows[1].toStdString();

    // The transcripts are cached beside the recordings; a WAV needs no conversion.
    EXPECT_TRUE(QFile::exists(dir.filePath("anna.txt")));
    EXPECT_TRUE(QFile::exists(dir.filePath("ben.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("broken.txt")));

    // A transcript Voxmira did not write (a teacher's, an older version's) is used as it
    // is when recognising without the expected text; --fresh transcribes again.
    QFile cache(dir.filePath("anna.txt"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write("he was not\r\n");
    cache.close();
    const QString cached = vxscore({"--lang", "en", "--json", "--no-expect", reference, mp3}).out;
    EXPECT_TRUE(cached.contains("\"matched\":3,"));
    EXPECT_TRUE(
        cached.contains(alignmentJson({"he", "was", "not", "-an", "-ill", "-disposed", "-young", "-man"})))
        << cached.toStdString();
    EXPECT_TRUE(vxscore({"--lang", "en", "--json", "--fresh", "--no-expect", reference, mp3})
                    .out.contains("\"n2\":8,"));
    // Against the expected text it does not stand, and it stays.
    const ToolRun expecting = vxscore({"--lang", "en", "--json", reference, mp3});
    EXPECT_TRUE(expecting.out.contains("\"n2\":8,")) << expecting.out.toStdString();
    EXPECT_TRUE(expecting.err.contains(dir.filePath("anna.txt"))) << expecting.err.toStdString();
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    EXPECT_EQ(cache.readAll(), "he was not\r\n");
}

// A damaged recording is transcribed as far as it decodes, and its row says so: an MP3
// cut in half, one with junk in its middle, a WAV cut short (read by the core itself).
// The warning is in the JSON row (absent for a sound recording), a CSV column, a mark in
// the table and the report, and it stays with the cached transcript.
TEST_F(VxScore, DamagedRecordingsAreScoredWithAWarning)
{
    const QString reference =
        write("lesson.txt", "he was not an ill disposed young man\n", TextEncoding::Utf8);
    const QString sound = dir.filePath("sound.mp3");
    ASSERT_EQ(QProcess::execute("lame", {"--quiet", "-b", "64", librivox + "0880.wav", sound}), 0);
    const QByteArray mp3 = vx::test::readBytes(sound);
    const QByteArray wav = vx::test::readBytes(librivox + "0880.wav");
    const QString cut = dir.filePath("cut.mp3"), junk = dir.filePath("junk.mp3"),
                  shortWav = dir.filePath("short.wav");
    ASSERT_TRUE(vx::test::writeBytes(cut, mp3.left(mp3.size() / 2)));
    ASSERT_TRUE(vx::test::writeBytes(junk, mp3.left(mp3.size() / 3) + QByteArray(3000, '\x33') +
                                               mp3.mid(mp3.size() / 3)));
    ASSERT_TRUE(vx::test::writeBytes(shortWav, wav.left(wav.size() / 2)));
    const QStringList answers = {sound, cut, junk, shortWav};
    const QString csv = dir.filePath("class.csv"), page = dir.filePath("class.html");

    for (const bool fromCache : {false, true}) {
        SCOPED_TRACE(fromCache ? "from the cache" : "transcribed");
        const ToolRun json =
            vxscore(QStringList{"--lang", "en", "--jobs", "4", "--json", reference} + answers);
        EXPECT_EQ(json.status, 0) << json.err.toStdString();
        const QStringList rows = json.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(rows.size(), 4) << json.out.toStdString();
        EXPECT_FALSE(QJsonDocument::fromJson(rows[0].toUtf8()).object().contains("warning"))
            << rows[0].toStdString();
        const QString said[] = {{}, "录音在 ", "跳过了 ", "录音在 "};
        for (int i = 1; i < 4; ++i) {
            const QJsonObject row = QJsonDocument::fromJson(rows[i].toUtf8()).object();
            const QString warning = row.value("warning").toString();
            EXPECT_TRUE(warning.startsWith("录音“" + answers[i] + "”已损坏：") && warning.contains(said[i]))
                << warning.toStdString();
            EXPECT_TRUE(row.value("has_score").toBool()) << "still scored, on what could be read";
            EXPECT_TRUE(json.err.contains(warning)) << json.err.toStdString();
        }

        const ToolRun table =
            vxscore(QStringList{"--lang", "en", "--csv", csv, "--html", page, reference} + answers);
        EXPECT_EQ(table.status, 0) << table.err.toStdString();
        EXPECT_EQ(QRegularExpression("^\\S*cut.mp3\\s+\\d+%!", QRegularExpression::MultilineOption)
                      .match(table.out)
                      .hasMatch(),
                  true)
            << table.out.toStdString();
        EXPECT_EQ(table.out.count("! 注意：录音“"), 3) << table.out.toStdString();
        const QStringList lines =
            QString::fromUtf8(vx::test::readBytes(csv)).split("\r\n", Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 5);
        EXPECT_TRUE(lines[0].endsWith(",reading_ms,wcpm,teacher_checked,recognised_score,warning"))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[1].endsWith(",\"\"")) << lines[1].toStdString();
        EXPECT_TRUE(lines[2].endsWith("得分可能偏低。\"")) << lines[2].toStdString();
        EXPECT_EQ(QString::fromUtf8(vx::test::readBytes(page)).count("<p class=\"warning\">⚠ "), 3);
    }
}

// A disk too full for the WAV copy is said as such, not as a damaged recording: the
// class's folder is a small file system of its own (a mount namespace of the test's).
TEST_F(VxScore, AFullDiskIsSaidSo)
{
    if (QProcess::execute("unshare", {"-m", "true"}) != 0) GTEST_SKIP() << "no mount namespace here";
    const QString reference =
        write("lesson.txt", "he was not an ill disposed young man\n", TextEncoding::Utf8);
    const QString mp3 = dir.filePath("anna.mp3");
    ASSERT_EQ(QProcess::execute("lame", {"--quiet", "-b", "64", librivox + "0880.wav", mp3}), 0);
    const QString full = dir.filePath("full");
    ASSERT_TRUE(QDir().mkdir(full));
    // Room for the recording (24 KB), none for its WAV copy (96 KB).
    QProcess inside;
    inside.start("unshare", {"-m", "sh", "-c",
                             "mount -t tmpfs -o size=64k tmpfs \"$1\" && cp \"$2\" \"$1/\" && "
                             "exec \"$3\" --lang en --json \"$4\" \"$1/anna.mp3\"",
                             "sh", full, mp3, VX_PROGRAM_DIR "/vxscore", reference});
    ASSERT_TRUE(inside.waitForFinished(30000));
    const QString out = QString::fromUtf8(inside.readAllStandardOutput());
    const QString err = QString::fromUtf8(inside.readAllStandardError());
    EXPECT_EQ(inside.exitCode(), 1) << err.toStdString();
    const QString reason = QJsonDocument::fromJson(out.toUtf8()).object().value("error").toString();
    EXPECT_TRUE(reason.contains("磁盘已满")) << reason.toStdString() << err.toStdString();
    EXPECT_FALSE(reason.contains("损坏")) << reason.toStdString();
}

// Real speech heard against the reference's text (LibriVox sentences, encoded to MP3 as
// answers arrive): a perfect reading scores high and its cache records what it was heard
// against; a passage the pupil did not read and a sentence they skipped stay missing.
TEST_F(VxScore, ReadingsHeardAgainstTheReferenceScoreWhatWasRead)
{
    const QString dashwood = "And Mr. John Dashwood had then leisure to consider how much there might be "
                             "prudently in his power to do for them.";
    const QString reference = write("lesson.txt", dashwood + "\r\n", TextEncoding::Utf8);
    const QString skipping =
        write("lesson2.txt", "He was not an ill-disposed young man.\r\nShe was sorry to leave her home.\r\n",
              TextEncoding::Utf8);
    const QString dora = dir.filePath("dora.mp3");
    const QString emil = dir.filePath("emil.mp3");
    ASSERT_EQ(QProcess::execute("lame", {"--quiet", "-b", "64", librivox + "0870.wav", dora}), 0);
    ASSERT_EQ(QProcess::execute("lame", {"--quiet", "-b", "64", librivox + "0880.wav", emil}), 0);
    auto rows = [](const ToolRun& run) {
        QList<QJsonObject> objects;
        for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts))
            objects << QJsonDocument::fromJson(line.toUtf8()).object();
        return objects;
    };

    const ToolRun run = vxscore({"--lang", "en", "--json", "--jobs", "2", reference, dora, emil}, {}, 180000);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QList<QJsonObject> scored = rows(run);
    ASSERT_EQ(scored.size(), 2) << run.out.toStdString();
    EXPECT_GE(scored[0]["score"].toInt(), 90) << run.out.toStdString();
    EXPECT_LE(scored[1]["score"].toInt(), 20) << "a passage not read: " << run.out.toStdString();
    const std::optional<OutputRecord> record = readOutputRecord(dir.filePath("dora.txt"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->recording, "dora.mp3");
    EXPECT_EQ(record->language, "en-US");
    EXPECT_EQ(record->expected, ExpectedLines(QStringList{dashwood}).digest());

    const ToolRun skipped = vxscore({"--lang", "en", "--json", skipping, emil}, {}, 180000);
    EXPECT_EQ(skipped.status, 0) << skipped.err.toStdString();
    const QList<QJsonObject> read = rows(skipped);
    ASSERT_EQ(read.size(), 1) << skipped.out.toStdString();
    const QStringList missing = read[0]["missing"].toString().split(' ', Qt::SkipEmptyParts);
    for (const QString word : {"She", "was", "sorry", "to", "leave", "her", "home"})
        EXPECT_TRUE(missing.contains(word)) << word.toStdString() << ": " << skipped.out.toStdString();
    EXPECT_LE(read[0]["score"].toInt(), 60) << skipped.out.toStdString();
    EXPECT_EQ(readOutputRecord(dir.filePath("emil.txt"))->expected,
              ExpectedLines(
                  QStringList{"He was not an ill-disposed young man.", "She was sorry to leave her home."})
                  .digest());
}

// vxscore beside a stand-in core that tells what it was given (tests/run/echocore.cpp):
// the answers are heard against the reference's transcript, the reference recording
// plainly; nothing beside the recordings is replaced, with one note saying where the
// transcripts went instead; --no-expect gives the command line without the newer switches.
TEST_F(VxScore, AnswersAreHeardAgainstTheReferenceAndNothingBesideThemIsReplaced)
{
    const QString program = dir.filePath("program/");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QFile::copy(VX_PROGRAM_DIR "/vxscore", program + "vxscore"));
    ASSERT_TRUE(QFile::setPermissions(program + "vxscore", QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::link(VX_ECHO_CORE, program + "nimbrelspeechcore.exe"));
    ASSERT_TRUE(QFile::link(VX_PROGRAM_DIR "/mp3towav.exe", program + "mp3towav.exe"));

    const QString librivox =
        "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-";
    // The demo's teacher reading under the name it once had, beside the teacher's text.
    const QString lesson = dir.filePath("english_reference.mp3");
    ASSERT_TRUE(QFile::copy(VX_PROGRAM_DIR "/mp3files/english_teacher.mp3", lesson));
    const QString teachers = dir.filePath("english_reference.txt");
    ASSERT_TRUE(QFile::copy(VX_PROGRAM_DIR "/mp3files/english_reference.txt", teachers));
    const QString anna = dir.filePath("anna.mp3");
    ASSERT_EQ(QProcess::execute("lame", {"--quiet", "-b", "64", librivox + "0930.wav", anna}), 0);
    const QString other = dir.filePath("anna.wav");
    ASSERT_TRUE(QFile::copy(librivox + "0890.wav", other));
    const QByteArray teachersBytes = vx::test::readBytes(teachers);
    const QByteArray otherBytes = vx::test::readBytes(other);

    const ToolRun run = vxscore({"--lang", "en", "--fresh", "--jobs", "2", lesson, anna, other}, {}, 30000,
                                program + "vxscore");
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QList<vx::test::CoreCall> calls = vx::test::coreCalls(program + "nimbrelspeechcore.exe");
    ASSERT_EQ(calls.size(), 3);
    const QString lessonWav = dir.filePath("english_reference.wav");
    EXPECT_EQ(calls[0].value("/filename:"), lessonWav);
    EXPECT_EQ(calls[0].expected, "-");
    const QString heardLesson = "plain recognition|heard " + lessonWav + '|';
    EXPECT_EQ(calls[1].expected, heardLesson);
    EXPECT_EQ(calls[2].expected, heardLesson);
    // Every recording, the reference's too, is asked when each word was said, just
    // before the core's share of the processor.
    for (const vx::test::CoreCall& call : calls) {
        ASSERT_GE(call.arguments.size(), 2);
        EXPECT_TRUE(call.arguments.at(call.arguments.size() - 2).startsWith("/words:"))
            << call.arguments.join(' ').toStdString();
    }

    EXPECT_EQ(vx::test::readBytes(teachers), teachersBytes);
    EXPECT_EQ(vx::test::readBytes(other), otherBytes);
    EXPECT_EQ(run.err.count("保留了录音旁原有的文件"), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(teachers) && run.err.contains(other)) << run.err.toStdString();
    // Each recording has its own transcript, heard from its own sound.
    const vx::Recognition recognition{"en-US", vx::ExpectedLines(heardLesson.split('|')).digest()};
    const QString annaCopy = vx::RecordingOutputs(anna).privateFolder() + "anna.wav";
    for (const auto& [recording, heard] : {std::pair{anna, annaCopy}, std::pair{other, other}}) {
        const QStringList usable = vx::RecordingOutputs(recording).usableTranscripts(recognition);
        ASSERT_EQ(usable.size(), 1) << recording.toStdString();
        EXPECT_TRUE(vx::test::readBytes(usable.front()).contains("heard " + heard.toUtf8()))
            << heard.toStdString();
    }

    // Without the expected text (a core that knows neither newer switch): the answers'
    // caches do not stand, and the core is started without /expect and /words.
    const ToolRun plain =
        vxscore({"--lang", "en", "--no-expect", lesson, anna, other}, {}, 30000, program + "vxscore");
    EXPECT_EQ(plain.status, 0) << plain.err.toStdString();
    const QList<vx::test::CoreCall> after = vx::test::coreCalls(program + "nimbrelspeechcore.exe");
    ASSERT_EQ(after.size(), 5);
    for (const vx::test::CoreCall& call : after.mid(3)) {
        EXPECT_EQ(call.expected, "-");
        EXPECT_EQ(call.arguments.mid(0, 3), (QStringList{"/runid:6", "/key:", "/region:"}));
        EXPECT_EQ(call.arguments.mid(4, 1), QStringList{"/lang:en-US"});
        // What follows the port is only the core's share of the processor.
        ASSERT_EQ(call.arguments.size(), 7);
        EXPECT_TRUE(call.arguments.last().startsWith("/threads:")) << call.arguments.last().toStdString();
    }
}

// Recordings with names near the longest a folder takes (80 and 83 Chinese characters,
// 244 and 253 bytes with ".mp3") are transcribed once and then scored from their
// caches, as short names are: the converter's temporary name, the hidden records and
// the outputs in the private place take names that fit.
TEST_F(VxScore, LongRecordingNamesWorkLikeShortOnes)
{
    const QString program = dir.filePath("program/");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QFile::copy(VX_PROGRAM_DIR "/vxscore", program + "vxscore"));
    ASSERT_TRUE(QFile::setPermissions(program + "vxscore", QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::link(VX_ECHO_CORE, program + "nimbrelspeechcore.exe"));
    ASSERT_TRUE(QFile::link(VX_PROGRAM_DIR "/mp3towav.exe", program + "mp3towav.exe"));
    const QString reference = write("lesson.txt", "plain recognition\n", TextEncoding::Utf8);
    QStringList answers;
    for (const int characters : {80, 83}) {
        answers << dir.filePath(QString(characters, QChar(0x957F)) + ".mp3"); // 长
        ASSERT_EQ(QProcess::execute("lame", {"--quiet", "-b", "64", librivox + "0880.wav", answers.last()}),
                  0);
    }
    const QStringList arguments = QStringList{"--lang", "en", "--json", reference} + answers;

    const ToolRun first = vxscore(arguments, {}, 60000, program + "vxscore");
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_FALSE(first.err.contains("损坏")) << first.err.toStdString();
    ASSERT_EQ(vx::test::coreCalls(program + "nimbrelspeechcore.exe").size(), 2);
    for (const QString& answer : answers) {
        const QString transcript = cachedTranscriptPath(answer);
        EXPECT_TRUE(vx::ownOutputRecord(transcript, answer)) << "the transcript beside it is Voxmira's";
        EXPECT_TRUE(vx::ownOutputRecord(wavPathFor(answer), answer)) << "and so is the WAV copy";
    }

    const ToolRun again = vxscore(arguments, {}, 60000, program + "vxscore");
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(vx::test::coreCalls(program + "nimbrelspeechcore.exe").size(), 2) << "scored from the caches";
    EXPECT_FALSE(again.err.contains("保留了录音旁原有的文件")) << again.err.toStdString();
    EXPECT_EQ(again.out, first.out);
    for (const QString& row : first.out.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(row.contains("\"start_ms\":")) << "with its word times: " << row.toStdString();
    for (const QString& left : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(QRegularExpression("\\.[A-Za-z0-9]{6}$").match(left).hasMatch()) << left.toStdString();
}

// Files that are no texts fail their rows at once, each with its reason, and the class
// goes on: a FIFO (also one named like a recording, which would hold the converter),
// a folder, a text past the size bound (sparse, so it costs no disk) and binary bytes.
// Before, the FIFO held vxscore in open() for ever and the large text took gigabytes.
TEST_F(VxScore, FilesThatAreNoTextsFailTheirRowsAndTheClassGoesOn)
{
    const QString reference = write("ref.txt", "the cat sat\n", TextEncoding::Utf8);
    const QString good = write("good.txt", "the cat sat\n", TextEncoding::Utf8);
    const QString fifo = dir.filePath("pipe");
    const QString fifoRecording = dir.filePath("pipe.mp3");
    for (const QString& path : {fifo, fifoRecording})
        ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QString folder = dir.filePath("folder.txt");
    ASSERT_TRUE(QDir().mkdir(folder));
    QFile huge(dir.filePath("huge.txt"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(40) << 20));
    huge.close();
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes.append(char(i * 131 % 256));
    const QString binary = write("binary.txt", QString(), TextEncoding::Utf8);
    QFile binaryFile(binary);
    ASSERT_TRUE(binaryFile.open(QIODevice::WriteOnly));
    binaryFile.write(bytes);
    binaryFile.close();
    const QString csv = dir.filePath("class.csv");
    const QString page = dir.filePath("class.html");

    const QStringList answers = {fifo, good, fifoRecording, folder, huge.fileName(), binary};
    const ToolRun run =
        vxscore(QStringList{"--lang", "en", "--csv", csv, "--html", page, reference} + answers);
    ASSERT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("评分完成：6 份答卷，1 份有得分，5 份失败")) << run.err.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts).mid(1);
    ASSERT_EQ(rows.size(), answers.size());
    const QString reasons[] = {"不是普通文件", "",         "不是普通文件",
                               "不是普通文件", "文件过大", "不是文本文件"};
    for (qsizetype i = 0; i < answers.size(); ++i) {
        EXPECT_TRUE(rows[i].startsWith("\"" + answers[i] + "\",")) << rows[i].toStdString();
        if (reasons[i].isEmpty())
            EXPECT_TRUE(rows[i].endsWith(",true,100,100,100,\"\",\"\",\"\",,,false,100,\"\""))
                << rows[i].toStdString();
        else
            EXPECT_TRUE((rows[i].contains(answers[i] + "（") || rows[i].contains(answers[i] + "”：")) &&
                        rows[i].contains(reasons[i]))
                << rows[i].toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("pipe.wav"))) << "no converter was started";

    // The same for the reference.
    const ToolRun fromFifo = vxscore({"--lang", "en", fifo, good});
    EXPECT_EQ(fromFifo.status, 1);
    EXPECT_TRUE(fromFifo.err.contains("原卷：无法读取文件：" + fifo + "（不是普通文件"))
        << fromFifo.err.toStdString();
}

// A cached transcript that cannot be used, binary bytes or a file of 2 GB (which once
// ended the class run), is said so and the recording transcribed afresh. (Files that
// are not Voxmira's own stand only for answers heard without the reference's text.)
TEST_F(VxScore, UnusableCachesAreTranscribedAfresh)
{
    const QString reference =
        write("lesson.txt", "he was not an ill disposed young man\n", TextEncoding::Utf8);
    const QString anna = dir.filePath("anna.wav");
    const QString ben = dir.filePath("ben.wav");
    ASSERT_TRUE(QFile::copy(librivox + "0880.wav", anna) && QFile::copy(librivox + "0880.wav", ben));
    QFile binary(dir.filePath("anna.txt"));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("\0\x01\x02\x03 not a transcript \0\0", 24));
    binary.close();
    QFile huge(dir.filePath("ben.txt"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(2) << 30));
    huge.close();

    const ToolRun run =
        vxscore({"--lang", "en", "--json", "--no-expect", "--jobs", "2", reference, anna, ben}, {}, 300000);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("“" + dir.filePath("anna.txt") + "”无法使用：不是文本文件"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("“" + dir.filePath("ben.txt") + "”无法使用：文件过大"))
        << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.contains("\"n2\":8,")) << line.toStdString();
}

// Escape sequences and bidirectional controls in a file name or an answer cannot reach
// the terminal through the table, also in the row of an answer that failed; JSON keeps
// them exact.
TEST_F(VxScore, TableShowsControlCharactersAsEscapes)
{
    const QString reference = write("ref.txt", "hello \x1b[2Jworld\n", TextEncoding::Utf8);
    const QString answer = write("a\x1b[31m\a.txt", "hello\tthere\n", TextEncoding::Utf8);
    // Shown as it is, the name would read "anna.txt" and turn the figures after it round.
    const QString turned = write(QStringLiteral("\u202Etxt.anna"), "hello world\n", TextEncoding::Utf8);
    const QString gone = dir.filePath("gone\x1b[2J.txt");

    const ToolRun table = vxscore({"--lang", "en", reference, answer, turned, gone});
    EXPECT_EQ(table.status, 1) << table.err.toStdString();
    for (const QChar c : table.out) {
        ASSERT_TRUE(c == '\n' || c >= ' ') << "control character " << int(c.unicode()) << " in the table";
        const char16_t u = c.unicode();
        ASSERT_FALSE(u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
                     (u >= 0x2066 && u <= 0x2069))
            << "bidirectional control in the table";
    }
    EXPECT_TRUE(table.out.contains("a\\x1b[31m\\x07.txt")) << table.out.toStdString();
    EXPECT_TRUE(table.out.contains("\\u202etxt.anna ")) << table.out.toStdString();
    EXPECT_TRUE(table.out.contains("漏的字词： hello \\x1b[2Jworld\n")) << table.out.toStdString();
    EXPECT_TRUE(table.out.contains("多的字词： hello\\tthere\n")) << table.out.toStdString();
    const QStringList rows = table.out.split('\n');
    ASSERT_GE(rows.size(), 4);
    EXPECT_TRUE(rows[3].startsWith(dir.path()) && rows[3].contains("gone\\x1b[2J.txt ") &&
                rows[3].endsWith("失败"))
        << rows[3].toStdString();
    EXPECT_TRUE(table.err.contains("gone\\x1b[2J.txt")) << table.err.toStdString();

    const ToolRun json = vxscore({"--lang", "en", "--json", reference, answer, turned});
    EXPECT_TRUE(json.out.contains("a\\u001b[31m\\u0007.txt\"")) << json.out.toStdString();
    EXPECT_TRUE(json.out.contains("\"missing\":\" hello \\u001b[2Jworld\",\"extra\":\" hello\\tthere\""))
        << json.out.toStdString();
    EXPECT_TRUE(json.out.contains(QStringLiteral("\u202Etxt.anna\""))) << "JSON is exact";
}

// A CSV cell that a spreadsheet would run as a formula starts with an apostrophe; the
// rest of the cell, and every other cell, is exact.
TEST_F(VxScore, CsvCellsThatWouldBeFormulasAreText)
{
    write("ref.txt", "the cat sat\n", TextEncoding::Utf8);
    const QStringList names = {"=1+2.txt", "+a.txt", "-b.txt", "@c.txt", "\td.txt", "\re.txt", "f=g.txt"};
    for (const QString& name : names)
        write(name, "the cat sat\n", TextEncoding::Utf8);

    const ToolRun run =
        vxscore(QStringList{"--lang", "en", "--csv", "class.csv", "--", "ref.txt"} + names, dir.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    QFile file(dir.filePath("class.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts).mid(1);
    ASSERT_EQ(rows.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString cell = names[i].startsWith(QLatin1String("f=")) ? names[i] : "'" + names[i];
        EXPECT_TRUE(rows[i].startsWith("\"" + cell + "\",3,3,3,true,100,")) << rows[i].toStdString();
    }
}

// File names are bytes: names that are not UTF-8 are read and written as given.
// A file name that is not UTF-8 reaches the file system byte for byte, and every output
// writes valid text that still tells such names apart: the table's escapes ("\xe9"),
// and in JSON the name's bytes beside it.
TEST_F(VxScore, TakesFileNamesByteForByte)
{
    const std::string folder = QFile::encodeName(dir.path()).toStdString() + '/';
    write("ref.txt", "我们去学校。\r\n", TextEncoding::Utf8);
    write("answer.txt", "我们去学校\r\n", TextEncoding::Gb18030);
    write("other.txt", "我们\r\n", TextEncoding::Utf8);
    const std::string reference = folder + "r\xe9"
                                           "f.txt";
    const std::string answer = folder + "r\xe9ponse.txt";
    const std::string other = folder + "r\xffponse.txt";
    const std::string csv = folder + "sc\xf6res.csv";
    ASSERT_EQ(std::rename((folder + "ref.txt").c_str(), reference.c_str()), 0);
    ASSERT_EQ(std::rename((folder + "answer.txt").c_str(), answer.c_str()), 0);
    ASSERT_EQ(std::rename((folder + "other.txt").c_str(), other.c_str()), 0);

    const vx::test::RawRun run =
        vx::test::runRaw({VX_PROGRAM_DIR "/vxscore", "--lang", "zh", "--csv", csv, reference, answer, other});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("r\\xe9ponse.txt"), std::string::npos) << run.output;
    std::ifstream csvFile(csv, std::ios::binary);
    const QByteArray cells =
        QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(csvFile), {}));
    const QString csvText = QString::fromUtf8(cells);
    EXPECT_EQ("\xEF\xBB\xBF" + csvText.toUtf8(), cells) << "valid UTF-8 after its mark";
    EXPECT_TRUE(csvText.contains("\"" + QString::fromUtf8(dir.path().toUtf8()) + "/r\\xe9ponse.txt\",5,"))
        << csvText.toStdString();
    EXPECT_TRUE(csvText.contains("/r\\xffponse.txt\",5,2,")) << csvText.toStdString();

    const vx::test::RawRun json =
        vx::test::runRaw({VX_PROGRAM_DIR "/vxscore", "--lang", "zh", "--json", reference, answer, other});
    const QByteArray out = QByteArray::fromStdString(json.output);
    EXPECT_EQ(QString::fromUtf8(out).toUtf8(), out) << "valid UTF-8";
    EXPECT_FALSE(out.contains("\\udc")) << "no lone surrogate a strict reader refuses";
    const QList<QByteArray> rows = out.trimmed().split('\n');
    ASSERT_EQ(rows.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject row = QJsonDocument::fromJson(rows[i]).object();
        const std::string& name = i == 0 ? answer : other;
        EXPECT_EQ(row.value("answer").toString(),
                  dir.path() + (i == 0 ? "/r\\xe9ponse.txt" : "/r\\xffponse.txt"));
        EXPECT_EQ(QByteArray::fromHex(row.value("answer_bytes").toString().toLatin1()).toStdString(), name);
    }
    std::filesystem::remove_all(folder); // Qt cannot name the files to remove them
}

// Each core of `--jobs N` decodes on its share of the processor cores, max(1, cores / N):
// a class never runs more recognisers than the machine has. The cores started are seen
// through a core of the program folder that notes its arguments and runs the real one.
TEST_F(VxScore, EachJobsCoreGetsItsShareOfTheProcessorCores)
{
    const QString folder = dir.filePath("program");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(VX_PROGRAM_DIR "/vxscore", folder + "/vxscore"));
    QFile::setPermissions(folder + "/vxscore", QFile::ReadOwner | QFile::ExeOwner);
    const QString log = dir.filePath("cores.log");
    QFile core(folder + "/nimbrelspeechcore.exe");
    ASSERT_TRUE(core.open(QIODevice::WriteOnly));
    core.write(("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log +
                "'\nexec '" VX_PROGRAM_DIR "/nimbrelspeechcore.exe' \"$@\"\n")
                   .toUtf8());
    core.close();
    QFile::setPermissions(core.fileName(), QFile::ReadOwner | QFile::ExeOwner);
    const QString reference =
        write("lesson.txt", "he was not an ill disposed young man\n", TextEncoding::Utf8);
    const QString wav = dir.filePath("ben.wav");
    ASSERT_TRUE(QFile::copy(librivox + "0880.wav", wav));

    const int cores = QThread::idealThreadCount();
    for (const int jobs : {1, 2, 64}) {
        QFile::remove(log);
        QProcess process;
        process.start(folder + "/vxscore",
                      {"--lang", "en", "--fresh", "--jobs", QString::number(jobs), "--json", reference, wav});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QString arguments = QString::fromUtf8(vx::test::readBytes(log)).trimmed();
        EXPECT_TRUE(arguments.endsWith(QStringLiteral(" /threads:%1").arg(std::max(1, cores / jobs))))
            << "--jobs " << jobs << ": " << arguments.toStdString();
    }
}
