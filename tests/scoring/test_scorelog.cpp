// The score log file: line format, encodings kept, failed writes that lose nothing.

#include "scorelog.h"
#include "testfiles.h"
#include "textcodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vx;

using vx::test::readBytes;
using vx::test::writeBytes;

namespace {

// Eight labels with their values, each on a line of its own and closed by CR LF, so a log line
// gets sixteen fields from it.
const QString scoreText =
    QStringLiteral("得分：\r\n80% \r\n流利度：\r\n80%\r\n符合度：\r\n80% \r\n原卷总词数：\r\n5\r\n"
                   "答卷总词数：\r\n5 \r\n正确数:\r\n4\r\n遗漏数：\r\n1\r\n错误数：\r\n1\r\n");

} // namespace

TEST(ScoreLog, LineHasTwentyTabSeparatedFieldsAndAClosingTab)
{
    const QDateTime when(QDate(2026, 3, 5), QTime(7, 8, 9));
    // The stamp, the mode and the two file names make four fields and the score text sixteen.
    // Paths are cut down to the file name, and each CR LF becomes a tab.
    const QString line =
        ScoreLog::formatLine(when, QStringLiteral("中文"), QStringLiteral("/home/t/参考/ref.txt"),
                             QStringLiteral("ans.mp3"), scoreText);
    EXPECT_EQ(line,
              QStringLiteral(
                  "26-03-05 07:08:09\t中文\tref.txt\tans.mp3\t得分：\t80% \t流利度：\t80%\t符合度：\t80% \t"
                  "原卷总词数：\t5\t答卷总词数：\t5 \t正确数:\t4\t遗漏数：\t1\t错误数：\t1\t"));
    // Twenty fields, and an empty piece after the closing tab.
    EXPECT_EQ(line.split(QChar('\t')).size(), 21);
    // Missing file names leave empty fields, so the columns behind them keep their places.
    EXPECT_TRUE(ScoreLog::formatLine(when, QStringLiteral("英文"), QString(), QString(), scoreText)
                    .startsWith(QStringLiteral("26-03-05 07:08:09\t英文\t\t\t得分：")));
}

TEST(ScoreLog, PathIsTheProgramPathWithLogExtension)
{
    EXPECT_EQ(ScoreLog::pathForProgram(QStringLiteral("/opt/vx/voxmira")),
              QStringLiteral("/opt/vx/voxmira.log"));
    // Only the extension of the last part is replaced; the dot in the folder name "v.x" must not
    // be taken for one.
    EXPECT_EQ(ScoreLog::pathForProgram(QStringLiteral("/opt/v.x/app.exe")),
              QStringLiteral("/opt/v.x/app.log"));
}

TEST(ScoreLog, RewritesInTheEncodingFoundAtStart)
{
    const struct
    {
        const char* name;
        TextEncoding encoding;
    } cases[] = {{"utf-8 with mark", TextEncoding::Utf8Bom},
                 {"utf-16 le", TextEncoding::Utf16LE},
                 {"utf-16 be", TextEncoding::Utf16BE},
                 {"legacy gb18030", TextEncoding::Gb18030}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("voxmira.log"));
        ASSERT_TRUE(writeBytes(path, encodeText(QStringLiteral("旧的一行\t\r\n"), c.encoding)));
        ScoreLog log(path);
        // Loading has to come before appending, because it finds out the encoding. Line breaks are
        // stripped, the closing tab is kept.
        ASSERT_EQ(log.load(), QStringList{QStringLiteral("旧的一行\t")});
        ASSERT_TRUE(log.append(QStringLiteral("新的一行\t")));
        // The whole file is compared, so a second byte order mark before the new line would show
        // up.
        EXPECT_EQ(readBytes(path), encodeText(QStringLiteral("旧的一行\t\r\n新的一行\t\r\n"), c.encoding));
    }
}

TEST(ScoreLog, NewFileIsUtf8WithoutMark)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("voxmira.log"));
    ScoreLog log(path);
    // A file that doesn't exist is no failure; the log starts empty and the first append creates
    // it.
    EXPECT_TRUE(log.load().isEmpty());
    ASSERT_TRUE(log.append(QStringLiteral("一\t")));
    ASSERT_TRUE(log.append(QStringLiteral("二\t")));
    EXPECT_EQ(readBytes(path), QStringLiteral("一\t\r\n二\t\r\n").toUtf8());
}

TEST(ScoreLog, FailedWriteLeavesTheOldFileAndTheNextWriteStoresEverything)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("voxmira.log"));
    ScoreLog log(path);
    log.load();
    // A directory in the file's place refuses the rename, even for root.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("voxmira.log")));
    // The append reports the failure but keeps the line in memory.
    EXPECT_FALSE(log.append(QStringLiteral("first\t")));
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("voxmira.log")));
    EXPECT_TRUE(log.append(QStringLiteral("second\t")));
    // The second append writes both lines, in the order in which they were added.
    EXPECT_EQ(readBytes(path), QByteArray("first\t\r\nsecond\t\r\n"));
}

TEST(ScoreLog, AnExistingLogThatCouldNotBeReadIsNeverReplaced)
{
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("voxmira.log"));
    ASSERT_TRUE(writeBytes(path, QByteArray("years of scores\r\n")));
    // Write permission alone: the file exists, but loading can't read it.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    ScoreLog log(path);
    EXPECT_TRUE(log.load().isEmpty());
    // An append rewrites the whole file, so it must refuse here; otherwise the unread content
    // would be lost.
    EXPECT_FALSE(log.append(QStringLiteral("line\t")));
    // Read permission is needed again to look at the bytes.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(readBytes(path), QByteArray("years of scores\r\n"));
}

// The promise of the message: once the log can be read again, the next scored run
// stores the lines kept meanwhile after the old ones.
TEST(ScoreLog, ALogThatCouldNotBeReadAtStartIsWrittenOnceItCanBe)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("voxmira.log"));
    // A folder in the file's place cannot be read as a log, even by root.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("voxmira.log")));
    ScoreLog log(path);
    EXPECT_TRUE(log.load().isEmpty());
    EXPECT_FALSE(log.append(QStringLiteral("first\t")));
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("voxmira.log")));
    ASSERT_TRUE(writeBytes(path, QByteArray("years of scores\r\n")));
    EXPECT_TRUE(log.append(QStringLiteral("second\t")));
    EXPECT_EQ(readBytes(path), QByteArray("years of scores\r\nfirst\t\r\nsecond\t\r\n"));
}

TEST(ScoreLog, LinesReadComeBackByteForByte)
{
    // A no-break space, a line separator, a byte GB18030 has no meaning for, and no
    // line break at the end: none of it may change when a line is added.
    const QByteArray old = encodeGb18030(QStringLiteral("旧\u00a0行\t\r\n第二\u2028行\t\r\n")) + "\x80\xff\t";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("voxmira.log"));
    ASSERT_TRUE(writeBytes(path, old));
    ScoreLog log(path);
    // Only real line breaks count. The line separator stays inside the second line, and the rest
    // without a break is the third.
    EXPECT_EQ(log.load().size(), 3);
    ASSERT_TRUE(log.append(QStringLiteral("新\t")));
    // The missing break is added in front of the new line, and the old bytes stay as they were,
    // including those that can't be decoded.
    EXPECT_EQ(readBytes(path), old + "\r\n" + encodeGb18030(QStringLiteral("新\t\r\n")));
}
