// Recognised words written in the expected text's spelling, and the display text that
// keeps it; a perfect reading compares equal to its reference.

#include "comparetranscripts.h"
#include "expectedspelling.h"
#include "sentencetext.h"

#include <gtest/gtest.h>

using namespace vx::speechcore;

namespace {

QString spelled(const char* recognised, const char* expected, const char* language = "en-US")
{
    const ExpectedText text = parseExpectedText(QString::fromUtf8(expected), language);
    const QList<SpelledWord> words =
        spellAsExpected(QString::fromUtf8(recognised).split(' ', Qt::SkipEmptyParts), text);
    return displaySentence(words, language);
}

} // namespace

TEST(ExpectedSpelling, WordsHeardAsExpectedTakeTheTextsSpelling)
{
    const struct
    {
        const char* recognised;
        const char* expected;
        const char* display;
    } cases[] = {
        {"and mister john dashwood had then leisure", "And Mr. John Dashwood had then leisure to consider.",
         "And Mr. John Dashwood had then leisure."},
        // A sentence that begins in lower case keeps it; the text's own mark closes it.
        {"he was not an ill disposed young man", "he was not an ill-disposed young man!",
         "he was not an ill-disposed young man!"},
        // Words not in the text keep the recogniser's spelling, and so does a token
        // heard in part.
        {"i paid five pounds to mister smith", "I paid $5 to Mr. Smith.", "I paid five pounds to Mr. Smith."},
        {"it is well said", "It is well-known.", "It is well said."},
        // Case follows the position: the second sentence read first, then the first.
        {"the cat sat the end", "The end.\nAnd the cat sat.", "the cat sat. The end."},
        {"the end the cat sat", "The end.\nAnd the cat sat.", "The end. the cat sat."},
        // A comma at the end of what was heard gives way to the full stop.
        {"once upon a time", "Once upon a time, there was a king.", "Once upon a time."},
        {"nothing like it", "Something else.", "Nothing like it."},
        {"", "Something else.", ""},
        {"我 们 去 学 校", "我们去学校。", "我们去学校。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spelled(c.recognised, c.expected,
                          QString::fromUtf8(c.expected).contains("我") ? "zh-CN" : "en-US")
                      .toStdString(),
                  c.display);
}

// What cannot be heard is not scored: the recogniser's words for a perfect reading,
// sentence by sentence, compare equal to the reference however it is written.
TEST(ExpectedSpelling, APerfectReadingComparesEqualToItsReference)
{
    const char* references[] = {
        "and Mr. John Dashwood had then leisure to consider how much there might be prudently in his power "
        "to do "
        "for them",
        "He said: \"Don’t go!\" (It was 7:30, on May 3rd, 1811.)\nShe paid $12.50 - or 50% - for the "
        "well-known "
        "book.",
        "Mrs. O'Neil, Dr. Brown & St. Paul; e.g. the U.S. army?",
        "一二三。\n四五六！",
    };
    for (const char* reference : references) {
        const QString text = QString::fromUtf8(reference);
        const bool chinese = text.contains(QString::fromUtf8("一"));
        const QString language = chinese ? "zh-CN" : "en-US";
        const ExpectedText expected = parseExpectedText(text, language);
        QStringList answer;
        for (const QStringList& sentence : expected.spokenSentences())
            answer << displaySentence(spellAsExpected(sentence, expected), language);
        const vx::ScoreResult result = vx::comparetranscripts(text.split('\n'), answer, !chinese);
        EXPECT_EQ(result.score, 100) << reference << "\n"
                                     << answer.join('\n').toStdString()
                                     << "\nmissing:" << result.missingText.toStdString();
        EXPECT_EQ(result.fluency, 100) << "extra:" << result.extraText.toStdString();
    }
}
