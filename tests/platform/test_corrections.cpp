// A teacher's corrections as kept on disk: what is written reads back the same;
// anything else is refused whole.

#include "corrections.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(Corrections, ReadBackWhatIsWritten)
{
    const Corrections corrections = {{0, QStringLiteral("I"), false},
                                     {7, QStringLiteral("friends"), true},
                                     {12, QStringLiteral("学"), true}};
    const QByteArray bytes = formatCorrections(corrections);
    EXPECT_EQ(bytes, QByteArray("0\tI\twrong\n7\tfriends\tcorrect\n12\t") + QStringLiteral("学").toUtf8() +
                         "\tcorrect\n");
    EXPECT_EQ(parseCorrections(bytes), corrections);
    EXPECT_EQ(parseCorrections(QByteArray()), Corrections());
    EXPECT_EQ(parseCorrections("3\ta\tcorrect\r\n"), (Corrections{{3, QStringLiteral("a"), true}}));
    // A tab inside a unit (the comparison never makes one) would add a field.
    EXPECT_EQ(formatCorrections({{1, QStringLiteral("a\tb"), true}}), QByteArray("1\ta b\tcorrect\n"));
}

TEST(Corrections, RefuseWhatAreNoCorrections)
{
    const char* const bad[] = {
        "1\tword\n",                      // two fields
        "1\tword\tcorrect\textra\n",      // four
        "1\tword\tright\n",               // another verdict
        "x\tword\tcorrect\n",             // no index
        "-1\tword\tcorrect\n",            // negative
        "2\ta\tcorrect\n2\tb\twrong\n",   // the same unit twice
        "5\ta\tcorrect\n3\tb\twrong\n",   // out of order
        "1\t\tcorrect\n",                 // no unit
        "1\t\xff\xfe\tcorrect\n",         // not UTF-8
        "1234567890123\tword\tcorrect\n", // an index no transcript reaches
    };
    for (const char* bytes : bad)
        EXPECT_FALSE(parseCorrections(bytes)) << bytes;
    EXPECT_FALSE(parseCorrections(QByteArray(maxCorrectionsBytes + 1, '\n')));
}
