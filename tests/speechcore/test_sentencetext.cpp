// The display text of a finished sentence.

#include "sentencetext.h"
#include "worderrorrate.h"

#include <gtest/gtest.h>

using namespace vx::speechcore;

TEST(SentenceText, DisplayText)
{
    // Each row gives a language, the recognised words and the sentence expected from them. Input
    // of blanks alone must give an empty text, not a lone full stop, and Chinese words that
    // already end in 。 must not get a second one.
    const struct
    {
        const char* language;
        const char* words;
        const char* text;
    } cases[] = {
        {"en-US", "he was not an ill disposed young man", "He was not an ill disposed young man."},
        {"en-US", "i think i'm right and i'll go", "I think I'm right and I'll go."},
        {"en-US", "  two   blanks ", "Two blanks."},
        {"en-US", "", ""},
        {"en-US", "   ", ""},
        {"de-DE", "über i alles", "Über i alles."}, // "i" is an English word only
        {"zh-CN", "你好 世界", "你好世界。"},
        {"zh-CN", "我 用 iphone 手机", "我用 iphone 手机。"},
        {"zh-CN", "你好。", "你好。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displaySentence(QString::fromUtf8(c.words), c.language), QString::fromUtf8(c.text))
            << c.words;
}

TEST(WordErrorRate, CountsSubstitutionsDeletionsAndInsertions)
{
    const QStringList reference = normalisedWords("He was not an ill-disposed young man.");
    EXPECT_EQ(reference, QStringList({"he", "was", "not", "an", "ill", "disposed", "young", "man"}));
    // Two substitutions: "ill" is heard as "illness" and "disposed" as "those".
    EXPECT_EQ(wordErrors(reference, normalisedWords("he was not an illness those young man")), 2);
    // One deletion and one insertion: "not" is left out and "old" is added, which makes 2.
    EXPECT_EQ(wordErrors(reference, normalisedWords("he was an ill disposed young old man")), 2);
    EXPECT_DOUBLE_EQ(wordErrorRate(reference, reference), 0.0);
    EXPECT_DOUBLE_EQ(wordErrorRate(reference, {}), 1.0);
    // With no reference words the rate would be 0 / 0, so two empty lists are expected to count as
    // a perfect match.
    EXPECT_DOUBLE_EQ(wordErrorRate({}, {}), 0.0);
    EXPECT_EQ(normalisedWords("I'm HERE, you're not!"), QStringList({"i'm", "here", "you're", "not"}));
}
