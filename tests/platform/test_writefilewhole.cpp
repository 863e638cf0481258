// Replacing an output (writeFileWhole) where links and permissions play a part: run as
// a user for whom permission bits hold, so a folder it cannot write is one.

#include "textfile.h"

#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vx;
using vx::test::readBytes;
using vx::test::writeBytes;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info = {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

bool makeLink(const QString& target, const QString& link)
{
    return symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

// In a folder the user cannot write, a writable file is rewritten where it stands; a
// link there is not followed to overwrite what it points to.
TEST(WriteFileWhole, InAFolderThatCannotBeWrittenALinkIsNeverFollowed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString target = dir.filePath("target.txt");
    ASSERT_TRUE(writeBytes(target, "the teacher's file\n"));
    ASSERT_TRUE(makeLink(target, locked + "/out.csv"));
    ASSERT_TRUE(writeBytes(locked + "/log.txt", "old line\n"));
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0555), 0);

    EXPECT_FALSE(writeFileWhole(locked + "/out.csv", "new"));
    EXPECT_EQ(readBytes(target), "the teacher's file\n");
    EXPECT_TRUE(writeFileWhole(locked + "/log.txt", "new line\n")) << "a file of its own is still rewritten";
    EXPECT_EQ(readBytes(locked + "/log.txt"), "new line\n");
    chmod(QFile::encodeName(locked).constData(), 0755);
}

// A replaced file keeps its permission bits and nothing more; a link replaced gives
// a new file as any other, whatever its target's mode.
TEST(WriteFileWhole, AReplacedOutputNeverTakesSetuidSetgidOrSticky)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath("program");
    ASSERT_TRUE(writeBytes(program, "#!/bin/sh\n"));
    ASSERT_EQ(chmod(QFile::encodeName(program).constData(), 06755), 0);
    ASSERT_EQ(modeOf(program) & 07777, mode_t(06755)) << "the file system keeps setuid here";
    ASSERT_TRUE(makeLink(program, dir.filePath("class.csv")));

    ASSERT_TRUE(writeFileWhole(dir.filePath("class.csv"), "answer,n1\r\n"));
    EXPECT_TRUE(S_ISREG(modeOf(dir.filePath("class.csv"))));
    EXPECT_EQ(modeOf(dir.filePath("class.csv")) & 07777, newFileMode());
    EXPECT_EQ(readBytes(program), "#!/bin/sh\n");
    EXPECT_EQ(modeOf(program) & 07777, mode_t(06755));

    const QString sticky = dir.filePath("report.html");
    ASSERT_TRUE(writeBytes(sticky, "old"));
    ASSERT_EQ(chmod(QFile::encodeName(sticky).constData(), 01640), 0);
    ASSERT_TRUE(writeFileWhole(program, "replaced"));
    ASSERT_TRUE(writeFileWhole(sticky, "new"));
    EXPECT_EQ(modeOf(program) & 07777, mode_t(0755));
    EXPECT_EQ(modeOf(sticky) & 07777, mode_t(0640));
}

// A name near the longest a folder takes (here 84 Chinese characters, 252 bytes) is
// written as a short one: its temporary name is cut to fit.
TEST(WriteFileWhole, ALongNameIsWrittenAsAShortOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QString(84, QChar(0x957F)); // 长
    ASSERT_EQ(name.toUtf8().size(), 252);
    const QString path = dir.filePath(name);
    ASSERT_TRUE(writeFileWhole(path, "first"));
    ASSERT_TRUE(writeFileWhole(path, "second"));
    EXPECT_EQ(readBytes(path), "second");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name})
        << "nothing left beside it";
}
