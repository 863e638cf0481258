// The file of /expect: what serves as an expected text and what is turned away.

#include "expectedtextfile.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx::speechcore;

// Each row gives either a text or a problem. CRLF becomes a plain line feed, the last line end
// goes, and a byte order mark is not part of the text.
TEST(ExpectedTextFile, ReadsUtf8LinesAndTurnsAwayWhatHoldsNoWords)
{
    QTemporaryDir dir;
    // A folder with a file's name: the path exists, yet it can't be read as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.txt"));
    const struct
    {
        const char* name;
        QByteArray bytes; // nothing written when null
        QString text;
        const char* problem;
    } cases[] = {
        {"lines.txt", "Mr. Smith paid 5 pounds.\r\nIt's late!\r\n", "Mr. Smith paid 5 pounds.\nIt's late!",
         ""},
        {"bom.txt", "\xEF\xBB\xBF\xE4\xBD\xA0\xE5\xA5\xBD", QString::fromUtf8("你好"), ""},
        {"empty.txt", "", "", "holds no words"},
        {"marks.txt", " .,!?\r\n\t-\r\n", "", "holds no words"},
        {"missing.txt", QByteArray(), "", "cannot be read"},
        {"folder.txt", QByteArray(), "", "cannot be read"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        // An empty array made from "" is not null, so empty.txt is written with no bytes, while
        // missing.txt is never created and folder.txt stays a folder.
        if (!c.bytes.isNull()) {
            ASSERT_TRUE(vx::test::writeBytes(path, c.bytes));
        }
        const ExpectedTextFile read = readExpectedTextFile(path);
        EXPECT_EQ(read.text, c.text) << c.name;
        EXPECT_TRUE(read.problem.contains(QLatin1String(c.problem)))
            << c.name << ": " << read.problem.toStdString();
        if (*c.problem) {
            EXPECT_TRUE(read.problem.contains(path)) << "names the file";
        }
    }
}
