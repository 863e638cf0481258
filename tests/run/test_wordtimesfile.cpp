// The file the speech core writes its word record to, and reading a record back.

#include "testfiles.h"
#include "wordtimesfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vx;
using vx::test::writeBytes;

TEST(WordTimesFile, AFolderOfTheUsersOwnThatGoesWithTheObject)
{
    EXPECT_TRUE(WordTimesFile(false).path().isEmpty()) << "not wanted: no file, no switch";
    EXPECT_EQ(WordTimesFile(false).read(), std::nullopt);

    QString path;
    {
        const WordTimesFile file(true);
        path = file.path();
        ASSERT_FALSE(path.isEmpty());
        const QFileInfo folder(QFileInfo(path).path());
        EXPECT_TRUE(folder.isDir());
        EXPECT_EQ(QDir(folder.filePath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                  QStringList())
            << "the folder is the core's to fill";
        EXPECT_EQ(folder.permissions() &
                      (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                       QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                  0)
            << "the user's alone";
        EXPECT_EQ(file.read(), std::nullopt) << "a core that wrote nothing";
        ASSERT_TRUE(writeBytes(path, "1\twe\t620\t810\t0.982\n"));
        EXPECT_EQ(file.read(), (WordTimes{{1, "we", 620, 810, 0.982}}));
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path())) << "removed with what the core wrote";
}

// Whatever stands at the path, reading gives a record or nothing, and never blocks.
TEST(WordTimesFile, ReadsOnlyARegularFileThatHoldsAWordRecord)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.tsv");
    ASSERT_TRUE(writeBytes(good, "1\twe\t620\t810\t0.982\n2\tgo\t1500\t1700\t1\n"));
    const QString empty = dir.filePath("empty.tsv");
    ASSERT_TRUE(writeBytes(empty, {}));
    const QString large = dir.filePath("large.tsv");
    QByteArray many;
    while (many.size() <= maxWordTimesBytes)
        many += "1\tword\t0\t1\t1.000\n";
    ASSERT_TRUE(writeBytes(large, many));
    const QString fifo = dir.filePath("fifo.tsv");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString garbage = dir.filePath("garbage.tsv");
    ASSERT_TRUE(writeBytes(garbage, "we said this\n"));

    EXPECT_EQ(readWordTimes(good), (WordTimes{{1, "we", 620, 810, 0.982}, {2, "go", 1500, 1700, 1}}));
    EXPECT_EQ(readWordTimes(empty), WordTimes()) << "a recording without words";
    for (const QString& none : {dir.filePath("missing.tsv"), dir.path(), large, fifo, garbage})
        EXPECT_EQ(readWordTimes(none), std::nullopt) << none.toStdString();
}
