// The configuration file's rules, on real files in a temporary folder.

#include "inifile.h"
#include "testfiles.h"
#include "textcodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using vx::IniFile;

using vx::test::readBytes;
using vx::test::writeBytes;

namespace {

// One row of the table below: what the file holds, the default passed in and the answer wanted.
// Where the value should be read from the file, the default is the opposite of the answer, so
// falling back to it would show.
struct BoolCase
{
    const char* content;
    bool defaultValue;
    bool expected;
};

} // namespace

// Google Test builds a new fixture for each test, so each starts with an empty folder. The file
// itself does not exist until a test writes it.
class IniFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("labcfg.dll")); }
};

TEST_F(IniFileTest, BooleansReadAsIntegersWithDefaults)
{
    // A number other than zero is true, so -3 and the hexadecimal $10 both count as set. Text that
    // is no whole number, such as yes, 1x or nothing at all, gives the default; yes stands here
    // with both defaults to show that the answer follows the default and not the word.
    const BoolCase cases[] = {
        {"[vxlab]\nshowbtn_de=1\n", false, true},
        {"[vxlab]\nshowbtn_de=0\n", true, false},
        {"[vxlab]\nshowbtn_de=0x1\n", false, true},
        {"[vxlab]\nshowbtn_de=0X0\n", true, false},
        {"[vxlab]\nshowbtn_de=$10\n", false, true},
        {"[vxlab]\nshowbtn_de=-3\n", false, true},
        {"[vxlab]\nshowbtn_de=yes\n", false, false},
        {"[vxlab]\nshowbtn_de=yes\n", true, true},
        {"[vxlab]\nshowbtn_de=1x\n", false, false},
        {"[vxlab]\nshowbtn_de=\n", true, true},
        {"[VXLAB]\nSHOWBTN_DE=1\n", false, true},  // case of section and key ignored
        {"[other]\nshowbtn_de=1\n", false, false}, // missing section
        {"[vxlab]\nshowbtn_cn=1\n[de]\nshowbtn_de=1\n", false, false},
        {"showbtn_de=1\n[vxlab]\n", false, false}, // a key before any section belongs to none
        {"[vxlab]\nno equals sign here\nshowbtn_de = 1 \n", false, true},
    };
    for (const BoolCase& c : cases) {
        ASSERT_TRUE(writeBytes(path(), c.content));
        EXPECT_EQ(IniFile(path()).readBool("vxlab", "showbtn_de", c.defaultValue), c.expected) << c.content;
    }
}

TEST_F(IniFileTest, BinaryFileReadsAsDefaultsAndIsNotOverwritten)
{
    // The length is given because the bytes hold zeros, and an array made from the pointer alone
    // would end at the first of them. The literal is split after \x7f because E is a hexadecimal
    // digit and would be drawn into the escape.
    const QByteArray binary("\x7f"
                            "ELF\x02\x01\x00\x00\xff\xfe[vxlab]\nshowbtn_de=1\x00\x81",
                            24);
    ASSERT_TRUE(writeBytes(path(), binary));
    EXPECT_FALSE(IniFile(path()).readBool("vxlab", "showbtn_cn", false));
    // Reading such a file is quiet, but writing raises, since a rewrite would destroy content that
    // is not a configuration. The next line checks that not one byte has changed.
    EXPECT_THROW(IniFile(path()).writeBool("vxlab", "showbtn_cn", true), vx::IniWriteError);
    EXPECT_EQ(readBytes(path()), binary);
}

TEST_F(IniFileTest, MissingFileOrFolderGivesDefaults)
{
    EXPECT_TRUE(IniFile(path()).readBool("vxlab", "showbtn_cn", true));
    EXPECT_EQ(IniFile(path()).readString("system", "teacherip", "none"), "none");
    // A folder where the file should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir("labcfg.dll"));
    // With a folder in the way, reading behaves as for a missing file, while a write cannot
    // succeed and has to say so.
    EXPECT_FALSE(IniFile(path()).readBool("vxlab", "showbtn_de", false));
    EXPECT_THROW(IniFile(path()).writeBool("vxlab", "showbtn_de", true), vx::IniWriteError);
}

TEST_F(IniFileTest, WritesKeepOtherLinesAndCreateTheFile)
{
    IniFile ini(path());
    ini.writeBool("vxlab", "showbtn_de", true);
    EXPECT_EQ(readBytes(path()), QByteArray("[vxlab]\nshowbtn_de=1\n"));

    // Replaces the file behind the existing object, now with CRLF breaks and other letter case.
    // The writes that follow must work on what the disk holds now, not on what the object wrote
    // before.
    ASSERT_TRUE(writeBytes(path(),
                           "; settings\r\n[system]\r\nteacherip=10.0.0.5\r\n\r\n[VxLab]\r\nShowBtn_DE=1\r\n"
                           "other=x\r\n\r\n[tail]\r\nk=v\r\n"));
    ini.writeBool("vxlab", "showbtn_de", false);
    ini.writeString("vxlab", "stfile_cn", "/a b/c.txt");
    ini.writeString("new", "k", "v");
    // The changed key keeps its place but takes the spelling of the call, and the section header
    // keeps its own. A new key goes after the last filled line of its section, before the blank
    // line, and a new section goes to the end after a blank line. Added lines use the CRLF of the
    // file.
    EXPECT_EQ(readBytes(path()),
              QByteArray("; settings\r\n[system]\r\nteacherip=10.0.0.5\r\n\r\n[VxLab]\r\n"
                         "showbtn_de=0\r\nother=x\r\nstfile_cn=/a b/c.txt\r\n\r\n[tail]\r\nk=v\r\n"
                         "\r\n[new]\r\nk=v\r\n"));
    EXPECT_EQ(ini.readString("system", "teacherip", ""), "10.0.0.5");
}

TEST_F(IniFileTest, ChinesePathsRoundTripInEveryEncoding)
{
    const QString chinese = QStringLiteral("/home/老师/参考 答案.txt");
    // A fresh file, a legacy GB18030 file and a UTF-16 file with mark.
    const std::pair<QByteArray, vx::TextEncoding> files[] = {
        {QByteArray(), vx::TextEncoding::Utf8},
        {vx::encodeGb18030(QStringLiteral("[system]\r\nteacherip=教师机\r\n")), vx::TextEncoding::Gb18030},
        {vx::encodeText(QStringLiteral("[system]\r\nteacherip=教师机\r\n"), vx::TextEncoding::Utf16LE),
         vx::TextEncoding::Utf16LE},
    };
    // Empty bytes stand for no file at all, so that round shows which encoding a newly created
    // file gets.
    for (const auto& [bytes, encoding] : files) {
        // Without this the file of the round before would still be there, and its encoding would
        // be kept instead of a fresh choice being made.
        QFile::remove(path());
        if (!bytes.isEmpty()) {
            ASSERT_TRUE(writeBytes(path(), bytes));
            EXPECT_EQ(IniFile(path()).readString("system", "teacherip", ""), QStringLiteral("教师机"));
        }
        // Each step uses a new object, so the value read back has to come from the disk and not
        // from something an earlier object remembered.
        IniFile(path()).writeString("vxlab", "stfile_cn", chinese);
        EXPECT_EQ(IniFile(path()).readString("vxlab", "stfile_cn", ""), chinese);
        EXPECT_EQ(vx::decodeText(readBytes(path())).encoding, encoding) << "the file keeps its encoding";
        if (!bytes.isEmpty()) {
            EXPECT_EQ(IniFile(path()).readString("system", "teacherip", ""), QStringLiteral("教师机"));
        }
    }
}

TEST_F(IniFileTest, LongValuesAreReadUpTo2047Characters)
{
    const QString longValue(5000, QChar('x'));
    IniFile ini(path());
    ini.writeString("vxlab", "stfile_cn", longValue);
    // The 5000 characters written come back as the first 2047, without an error.
    EXPECT_EQ(ini.readString("vxlab", "stfile_cn", "").size(), 2047);
    ini.writeBool("vxlab", "showbtn_de", true); // an over-long line elsewhere does not disturb the rest
    EXPECT_TRUE(ini.readBool("vxlab", "showbtn_de", false));
}

TEST_F(IniFileTest, RefusedWriteRaisesWithThePath)
{
    // The first path lacks its parent folder, which a write must not create. The second lies in
    // /proc, where even root cannot make a file, so the test also holds when run as root.
    QStringList refused{dir.filePath("no such folder/labcfg.dll"), QStringLiteral("/proc/labcfg.dll")};
    for (const QString& where : refused) {
        try {
            IniFile(where).writeBool("vxlab", "showbtn_de", true);
            ADD_FAILURE() << "no error raised for " << where.toStdString();
        } catch (const vx::IniWriteError& e) {
            // The whole message is compared, so both its wording and the path in it are fixed by
            // this test.
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Unable to write to ") + where);
        }
    }
}

TEST_F(IniFileTest, ValueWithALineBreakIsRefusedAndAddsNoLines)
{
    // A file name may hold a line break; written as it is, the rest of it would become
    // lines of its own (a key, a section) and the value would read back cut.
    IniFile ini(path());
    ini.writeBool("vxlab", "showbtn_cn", true);
    // Each refused value must leave exactly these bytes, so the check has to come before the file
    // is touched.
    const QByteArray before = readBytes(path());
    // A NUL would leave a file that reads as binary and is never rewritten again.
    const QString values[] = {"/tmp/a\n[vxlab]\nshowbtn_cn=0", "/tmp/a\rshowbtn_cn=0", "/tmp/a\r\nb",
                              QStringLiteral("/tmp/a") + QChar(0) + "b"};
    for (const QString& value : values) {
        EXPECT_THROW(ini.writeString("vxlab", "stfile_cn", value), vx::IniWriteError) << value.toStdString();
        EXPECT_EQ(readBytes(path()), before);
    }
    EXPECT_TRUE(ini.readBool("vxlab", "showbtn_cn", false));
}

TEST_F(IniFileTest, ReadOnlyFolderKeepsTheOldFile)
{
    if (geteuid() == 0) GTEST_SKIP() << "root may write into read-only folders";
    IniFile ini(path());
    ini.writeBool("vxlab", "showbtn_cn", false);
    // Takes write permission from the folder and not from the file, so no new entry can be made in
    // the folder, nor an old one replaced.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    EXPECT_THROW(ini.writeBool("vxlab", "showbtn_de", true), vx::IniWriteError);
    // Given back before the checks, as the temporary folder could not delete its content
    // otherwise.
    chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // The defaults are chosen to tell the cases apart: the stored 0 wins over a default of true,
    // and the refused key is still absent.
    EXPECT_FALSE(ini.readBool("vxlab", "showbtn_cn", true));
    EXPECT_FALSE(ini.readBool("vxlab", "showbtn_de", false));
}

// The root folder already ends in the separator and must not get a second one.
TEST(IniPath, JoinsFolderAndNameWithOneSeparator)
{
    EXPECT_EQ(IniFile::pathInFolder("/home/t", "labcfg.dll"), "/home/t/labcfg.dll");
    EXPECT_EQ(IniFile::pathInFolder("/", "labcfg.dll"), "/labcfg.dll");
    // The working directory reads as empty once it has been deleted; the file is then
    // not to be looked for (or created) at the root of the file system.
    EXPECT_EQ(IniFile::pathInFolder("", "labcfg.dll"), "labcfg.dll");
}
