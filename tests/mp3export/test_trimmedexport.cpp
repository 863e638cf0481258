// The export of one recording apart from the window: names, record lines, the copy of
// the kept windows into a file that appears whole or not at all, and its failures.

#include "mp3bytes.h"
#include "testfiles.h"
#include "trimmedexport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace vx::test;

namespace {

QByteArray toBytes(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// An envelope of `seconds` whose 2-second blocks are loud ('L') or quiet ('.').
std::vector<std::uint32_t> envelope(const std::string& blocks, int seconds)
{
    std::vector<std::uint32_t> levels(std::size_t(seconds * 50 + 1), 0);
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (i / 100 < blocks.size() && blocks[i / 100] == 'L') levels[i] = 5000 | (5000u << 16);
    return levels;
}

struct Folders
{
    QTemporaryDir dir;
    QString program() const { return dir.path() + "/program/"; }
    QString recordings() const { return dir.path() + "/录音/"; }
    Folders()
    {
        QDir().mkpath(program());
        QDir().mkpath(recordings());
    }
    QStringList leftovers(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// 250 frames of 24 ms (6 s), frame i filled with i.
const Bytes sixSeconds = frames(kMpeg1Layer3_320k_48k, 960, 250);

vx::TrimmedExportResult exportOf(const Folders& f, const QString& source,
                                 const std::vector<std::uint32_t>& levels, int seconds,
                                 const QString& requested = {})
{
    return vx::exportTrimmedCopy({source, levels, 200, seconds, f.program() + "export_mp3_files", requested});
}

} // namespace

TEST(TrimmedExport, OutputNamesAndRecordLines)
{
    EXPECT_EQ(vx::exportOutputPath("/opt/vx/export_mp3_files", "/home/t/rec/a.mp3", ""),
              "/opt/vx/export_mp3_files/a.mp3new.mp3");
    EXPECT_EQ(vx::exportOutputPath("/opt/vx/export_mp3_files", "/home/t/rec/a.mp3", "/home/t/rec/a.mp3"),
              "/home/t/rec/a.mp3new.mp3");
    EXPECT_EQ(vx::exportOutputPath("/opt/vx/export_mp3_files", "/home/t/rec/lesson1.MP3", "x"),
              "/home/t/rec/lesson1.MP3new.mp3");
    EXPECT_EQ(vx::exportStartLine("/home/t/rec/答案.mp3"), "准备导出 答案.mp3 ...");
    EXPECT_EQ(vx::oldDurationLine("/home/t/rec/a.mp3", 125), "a.mp3原时长:2:5");
    EXPECT_EQ(vx::oldDurationLine("/home/t/rec/a.mp3", 3600), "a.mp3原时长:60:0");
    EXPECT_EQ(vx::newDurationLine("/x/a.mp3new.mp3", 65999), "a.mp3new.mp3新时长:1:5");
    EXPECT_EQ(vx::newDurationLine("/x/a.mp3new.mp3", 0), "a.mp3new.mp3新时长:0:0");
    // A line break or an escape sequence in a name would break the record's lines or run
    // in the terminal that shows it.
    EXPECT_EQ(vx::exportStartLine("/x/a\nb\x1b[2J\\.mp3"), "准备导出 a\\nb\\x1b[2J\\\\.mp3 ...");
    EXPECT_EQ(vx::oldDurationLine("/x/a\r.mp3", 5), "a\\r.mp3原时长:0:5");
    EXPECT_EQ(vx::newDurationLine("/x/a\t.mp3new.mp3", 5000), "a\\t.mp3new.mp3新时长:0:5");
}

TEST(TrimmedExport, CopiesTheKeptWindowsIntoTheExportFolder)
{
    Folders f;
    const QString source = f.recordings() + "课文 one.mp3";
    ASSERT_TRUE(writeBytes(source, toBytes(sixSeconds)));
    // Blocks L L . : the window 0..4000 ms; frames beginning at 24..3984 ms are copied.
    const auto result = exportOf(f, source, envelope("LL.", 6), 6);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.outputPath, f.program() + "export_mp3_files/课文 one.mp3new.mp3");
    EXPECT_EQ(readBytes(result.outputPath), toBytes(sixSeconds).mid(960, 166 * 960));
    EXPECT_EQ(result.keptMs, 166 * 24) << "the frames copied, not the walk from the window's start";
    EXPECT_EQ(result.durationLines, QStringList({"课文 one.mp3原时长:0:6", "课文 one.mp3new.mp3新时长:0:3"}));
    EXPECT_EQ(f.leftovers(f.program() + "export_mp3_files"), QStringList{"课文 one.mp3new.mp3"});

    // Nothing loud: an empty output and 0:0. Beside the source when a file was requested,
    // the export folder made all the same; an existing output is replaced.
    ASSERT_TRUE(writeBytes(source + "new.mp3", "older"));
    QDir(f.program() + "export_mp3_files").removeRecursively();
    const auto quiet = exportOf(f, source, envelope("...", 6), 6, source);
    ASSERT_TRUE(quiet.ok);
    EXPECT_EQ(quiet.outputPath, source + "new.mp3");
    EXPECT_TRUE(QFileInfo::exists(source + "new.mp3"));
    EXPECT_EQ(QFileInfo(source + "new.mp3").size(), 0);
    EXPECT_EQ(quiet.durationLines.back(), "课文 one.mp3new.mp3新时长:0:0");
    EXPECT_TRUE(QFileInfo(f.program() + "export_mp3_files").isDir());
}

TEST(TrimmedExport, FailuresLeaveNoOutputAndSayWhy)
{
    Folders f;
    const QString source = f.recordings() + "a.mp3";
    const QString output = f.program() + "export_mp3_files/a.mp3new.mp3";
    const auto loud = envelope("LLL", 6);

    const auto missing = exportOf(f, source, loud, 6);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.startsWith("导出失败：无法打开要导出的文件")) << missing.error.toStdString();
    EXPECT_TRUE(missing.error.contains(source));
    EXPECT_FALSE(QFileInfo::exists(output));

    // Held locked by another program (here another open file description).
    ASSERT_TRUE(writeBytes(source, toBytes(sixSeconds)));
    const int held = ::open(QFile::encodeName(source).constData(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const auto locked = exportOf(f, source, loud, 6);
    ::close(held);
    EXPECT_FALSE(locked.ok);
    EXPECT_TRUE(locked.error.contains("正被其他程序使用"));
    EXPECT_FALSE(QFileInfo::exists(output));

    // The last frame to copy is cut short: the read fails, the older output stays as it
    // was and no temporary file is left.
    QDir().mkpath(f.program() + "export_mp3_files");
    ASSERT_TRUE(writeBytes(output, "the previous export"));
    ASSERT_TRUE(writeBytes(source, toBytes(sixSeconds).left(249 * 960 + 500)));
    const auto cut = exportOf(f, source, loud, 6);
    EXPECT_FALSE(cut.ok);
    EXPECT_TRUE(cut.error.startsWith("导出失败：读取文件时出错")) << cut.error.toStdString();
    EXPECT_EQ(readBytes(output), "the previous export");
    EXPECT_EQ(f.leftovers(f.program() + "export_mp3_files"), QStringList{"a.mp3new.mp3"});

    // Only MP3s: a WAV (whose samples may look like frame headers) and a file without
    // MPEG frames are refused, and nothing is written.
    QByteArray wav("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x80\x3e\0\0\0\x7d\0\0\x02\0\x10\0data\0\0\0\0",
                   44);
    wav += toBytes(sixSeconds).left(4096); // samples that happen to read as MP3 frames
    for (const auto& [name, bytes] :
         {std::pair{"w.mp3", wav}, {"notes.mp3", QByteArray("not audio at all")}}) {
        const QString notMp3 = f.recordings() + name;
        ASSERT_TRUE(writeBytes(notMp3, bytes));
        const auto refused = exportOf(f, notMp3, loud, 6);
        EXPECT_FALSE(refused.ok) << name;
        EXPECT_TRUE(refused.notMp3) << name;
        EXPECT_TRUE(refused.error.startsWith("导出失败：只能导出 MP3 文件")) << refused.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(f.program() + "export_mp3_files/" + name + "new.mp3")) << name;
    }

    // The export folder's name taken by a file: the output cannot be created.
    QDir(f.program() + "export_mp3_files").removeRecursively();
    ASSERT_TRUE(writeBytes(f.program() + "export_mp3_files", "a file"));
    ASSERT_TRUE(writeBytes(source, toBytes(sixSeconds)));
    const auto blocked = exportOf(f, source, loud, 6);
    EXPECT_FALSE(blocked.ok);
    EXPECT_TRUE(blocked.error.startsWith("导出失败：无法创建导出文件")) << blocked.error.toStdString();
    EXPECT_TRUE(blocked.error.contains(output));
}

TEST(TrimmedExport, RecordFileIsUtf8WithCrLf)
{
    Folders f;
    ASSERT_TRUE(vx::saveExportRecord(f.program() + "log.txt", {"准备导出 a.mp3 ...", "a.mp3原时长:2:5"}));
    EXPECT_EQ(readBytes(f.program() + "log.txt"),
              QString("准备导出 a.mp3 ...\r\na.mp3原时长:2:5\r\n").toUtf8());
    ASSERT_TRUE(vx::saveExportRecord(f.program() + "log.txt", {"x"}));
    EXPECT_EQ(readBytes(f.program() + "log.txt"), "x\r\n");
}
