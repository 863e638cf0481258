// The word record: what the speech core writes reads back the same, a record written
// before words could be doubtful too; anything else is refused whole.

#include "wordtimes.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(WordTimes, ReadsBackWhatIsWritten)
{
    const WordTimes words = {{1, QStringLiteral("We"), 620, 810, 0.982},
                             {1, QStringLiteral("read."), 810, 1230, 1.0},
                             {2, QStringLiteral("你好。"), 4100, 4700, 0.25},
                             {4, QStringLiteral("Mr."), 9000, 9000, 0.0}};
    const QByteArray bytes = formatWordTimes(words);
    EXPECT_TRUE(bytes.startsWith("1\tWe\t620\t810\t0.982\n1\tread.\t810\t1230\t1.000\n"));
    const std::optional<WordTimes> back = parseWordTimes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, words);
    EXPECT_EQ(parseWordTimes(QByteArray()), WordTimes());
    EXPECT_EQ(parseWordTimes("1\tok\t0\t10\t0.5\r\n"), (WordTimes{{1, QStringLiteral("ok"), 0, 10, 0.5}}));
}

// A doubtful word's line has a sixth field; the others keep the five they always had.
TEST(WordTimes, MarksTheDoubtfulWordsAlone)
{
    const WordTimes words = {{1, QStringLiteral("The"), 100, 200, 0.9},
                             {1, QStringLiteral("ship"), 200, 600, 0.62, true},
                             {1, QStringLiteral("sails."), 600, 900, 1.0}};
    const QByteArray bytes = formatWordTimes(words);
    EXPECT_EQ(bytes,
              "1\tThe\t100\t200\t0.900\n1\tship\t200\t600\t0.620\tdoubtful\n1\tsails.\t600\t900\t1.000\n");
    EXPECT_EQ(parseWordTimes(bytes), words);
}

TEST(WordTimes, KeepsTheFieldsWithinTheirRanges)
{
    // A posterior may come out a little above 1; a tab in a word would add a field.
    const QByteArray bytes = formatWordTimes({{1, QStringLiteral("a\tb"), 0, 5, 1.0001}});
    EXPECT_EQ(bytes, QByteArray("1\ta b\t0\t5\t1.000\n"));
}

TEST(WordTimes, RefusesWhatIsNoWordRecord)
{
    const char* const bad[] = {
        "1\tword\t0\t10\n",                   // four fields
        "1\tword\t0\t10\t0.5\textra\n",       // six, the last not "doubtful"
        "1\tword\t0\t10\t0.5\tdoubtful\tx\n", // seven
        "1\tword\t0\t10\t0.5\tDoubtful\n",
        "0\tword\t0\t10\t0.5\n",                 // sentences count from 1
        "2\ta\t0\t10\t0.5\n1\tb\t20\t30\t0.5\n", // sentences go back
        "1\tword\t10\t5\t0.5\n",                 // ends before it starts
        "1\tword\t-5\t5\t0.5\n",                 // negative
        "1\tword\t0\t10\t1.5\n",                 // confidence above 1
        "1\tword\t0\t10\tnan\n",
        "1\t\t0\t10\t0.5\n",         // no word
        "1\t\xff\xfe\t0\t10\t0.5\n", // not UTF-8
        "x\tword\t0\t10\t0.5\n",
    };
    for (const char* bytes : bad)
        EXPECT_FALSE(parseWordTimes(QByteArray(bytes))) << bytes;
    EXPECT_FALSE(parseWordTimes(QByteArray(maxWordTimesBytes + 1, '\n')));
}
