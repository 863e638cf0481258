// File names as bytes: carried whole through QString, and used byte for byte.

#include "nativepath.h"
#include "textfile.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vx;

TEST(NativePath, EveryByteStringComesBackWhole)
{
    const QByteArray cases[] = {
        "plain/ascii.txt",
        "答案/réponse.txt",     // valid UTF-8 stays the text Qt makes of it
        "r\xe9ponse.txt",       // Latin-1
        "\xff\xfe\x80",         // never UTF-8
        "\xe7\xad",             // a sequence cut short
        "\xed\xb2\x80",         // an encoded surrogate is not UTF-8
        "\xc0\xaf",             // an overlong "/"
        "\xf0\x9f\x98\x80\xe9", // a character outside the BMP, then a stray byte
        QByteArray("nul\0inside", 10),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString path = pathFromNative(bytes);
        EXPECT_EQ(nativeFromPath(path), bytes);
        if (QString::fromUtf8(bytes).toUtf8() == bytes) {
            EXPECT_EQ(path, QString::fromUtf8(bytes));
        }
    }
    EXPECT_EQ(pathFromNative("r\xe9").size(), 2);
    EXPECT_EQ(shownPath(pathFromNative("r\xe9ponse \xf0\x9f\x98\x80")),
              QStringLiteral("r\uFFFDponse \U0001F600"));
}

TEST(NativePath, TextFilesAreReadAndWrittenUnderTheirOwnName)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const QString path = pathFromNative(folder + "r\xe9ponse.txt");
    ASSERT_TRUE(writeTextFile(path, {QStringLiteral("第一句")}, TextEncoding::Utf8));
    EXPECT_EQ(access(folder + "r\xe9ponse.txt", R_OK), 0) << "the file has the very bytes of its name";
    const auto read = readTextFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lines, QStringList{QStringLiteral("第一句")});
    EXPECT_FALSE(readTextFile(pathFromNative(folder + "r\xe8ponse.txt")));

    ASSERT_TRUE(writeFileWhole(path, "new"));
    const int descriptor = openNative(path, O_RDONLY);
    ASSERT_GE(descriptor, 0);
    char text[8] = {};
    EXPECT_EQ(::read(descriptor, text, sizeof text), 3);
    close(descriptor);
    std::filesystem::remove_all(folder.toStdString()); // Qt cannot name the file to remove it
}
