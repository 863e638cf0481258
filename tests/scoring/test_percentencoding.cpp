// Percent-encoding of the record upload's title and note.

#include "percentencoding.h"

#include <gtest/gtest.h>

// A percent sign survives only in front of two hex digits: "%41" stays as it is, while "%4"
// becomes "%254". Other characters are encoded by their UTF-8 bytes, and a lone surrogate turns
// into the replacement character, EF BF BD.
TEST(PercentEncoding, Table)
{
    const struct
    {
        QString text;
        QString encoded;
    } cases[] = {
        {QStringLiteral("a b&c=d"), QStringLiteral("a%20b&c=d")},
        {QStringLiteral("课"), QStringLiteral("%E8%AF%BE")},
        {QStringLiteral("\U0001F600"), QStringLiteral("%F0%9F%98%80")},
        {QString(QChar(0xD83D)) + "x", QStringLiteral("%EF%BF%BDx")}, // a lone surrogate
        {QStringLiteral("%41%e9"), QStringLiteral("%41%e9")},
        {QStringLiteral("%4"), QStringLiteral("%254")},
        {QStringLiteral("%4g%"), QStringLiteral("%254g%25")},
        {QStringLiteral("*<>#\"{}|\\^[]`"), QStringLiteral("%2A%3C%3E%23%22%7B%7D%7C%5C%5E%5B%5D%60")},
        {QStringLiteral("+/?&=~:;,!'()$@-._"), QStringLiteral("+/?&=~:;,!'()$@-._")},
        {QStringLiteral("\t\r\n") + QChar(0x7F) + QChar(0x80) + QChar(0xA0),
         QStringLiteral("%09%0D%0A") + QChar(0x7F) + QStringLiteral("%C2%80%C2%A0")},
        {QString(), QString()},
    };
    // The input is printed on failure, because the rows have no names.
    for (const auto& c : cases)
        EXPECT_EQ(vx::percentEncodeRecordText(c.text), c.encoded) << c.text.toStdString();
}
