// Text files: encodings found by mark or content, line breaks, rewriting in kind.

#include "textfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vx;

TEST(TextFile, DecodesByMarkThenUtf8ThenGb18030)
{
    const QString text = QStringLiteral("你好 world");
    const struct
    {
        QByteArray bytes;
        TextEncoding encoding;
    } cases[] = {
        {text.toUtf8(), TextEncoding::Utf8},
        {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), TextEncoding::Utf8Bom},
        {encodeText(text, TextEncoding::Utf16LE), TextEncoding::Utf16LE},
        {encodeText(text, TextEncoding::Utf16BE), TextEncoding::Utf16BE},
        {encodeGb18030(text), TextEncoding::Gb18030},
    };
    for (const auto& c : cases) {
        const DecodedText decoded = decodeText(c.bytes);
        EXPECT_EQ(decoded.text, text);
        EXPECT_EQ(decoded.encoding, c.encoding);
        EXPECT_TRUE(decoded.lossless);
        EXPECT_EQ(encodeText(decoded.text, decoded.encoding), c.bytes);
    }
}

TEST(TextFile, SplitsOnEveryLineBreak)
{
    const struct
    {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\n", {""}},
        {"a\r\r\n", {"a", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitLines(QString::fromUtf8(c.text)), c.lines) << c.text;
}

TEST(TextFile, WritesCrLfInTheEncodingGiven)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("答案.txt"));
    ASSERT_TRUE(writeTextFile(path, {QStringLiteral("第一"), QStringLiteral("second")}, TextEncoding::Utf16LE));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), encodeText(QStringLiteral("第一\r\nsecond\r\n"), TextEncoding::Utf16LE));
    const auto read = readTextFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lines, (QStringList{QStringLiteral("第一"), QStringLiteral("second")}));
    EXPECT_EQ(read->encoding, TextEncoding::Utf16LE);
    EXPECT_FALSE(readTextFile(dir.path())) << "a folder is not a text file";
    EXPECT_FALSE(writeTextFile(dir.filePath("missing/x.txt"), {"a"}, TextEncoding::Utf8));
}
