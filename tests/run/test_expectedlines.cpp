// The expected text handed to the speech core: its bytes, its digest and its file.

#include "expectedlines.h"
#include "testfiles.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vx;

TEST(ExpectedLines, ReferenceLinesUpToTheLastTextAsUtf8)
{
    const ExpectedLines text({"Mr. Dashwood's", "", "  daughter ", "", " \t"});
    EXPECT_EQ(text.bytes(), "Mr. Dashwood's\n\n  daughter \n");
    // Blank lines at the end (a transcript's last empty line) do not change it.
    EXPECT_EQ(ExpectedLines({"Mr. Dashwood's", "", "  daughter "}).digest(), text.digest());
    EXPECT_NE(ExpectedLines({"Mr. Dashwood's", "", "daughter"}).digest(), text.digest());
    EXPECT_EQ(text.digest().size(), 64);
    EXPECT_EQ(ExpectedLines({"我们去学校。"}).bytes(), QByteArray("我们去学校。\n"));

    for (const QStringList& none : {QStringList{}, QStringList{""}, QStringList{" ", "\t", ""}}) {
        EXPECT_TRUE(ExpectedLines(none).isNone());
        EXPECT_TRUE(ExpectedLines(none).digest().isEmpty());
        EXPECT_TRUE(ExpectedLinesFile(ExpectedLines(none)).path().isEmpty()) << "no file, no switch";
    }
}

TEST(ExpectedLines, FileIsTheUsersAloneAndGoesWithTheObject)
{
    const ExpectedLines text({"he was not an ill disposed young man"});
    QString path;
    {
        const ExpectedLinesFile file(text);
        path = file.path();
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(vx::test::readBytes(path), text.bytes());
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther;
        EXPECT_EQ(QFileInfo(path).permissions() & others, 0) << "the user's alone";
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}
