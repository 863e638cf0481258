// The expected text cut into sentences and tokens, each token with the words a reader
// says for it; English numbers spoken.

#include "expectedtext.h"
#include "spokennumbers.h"

#include <gtest/gtest.h>

using namespace vx::speechcore;

namespace {

// "written=spoken words|written=..." per sentence, sentences parted by " // ".
QString describe(const ExpectedText& text)
{
    // Tokens are joined with "|" and their words with blanks, so one string compare checks
    // sentence borders, spelling and speech together. A text without sentences gives the empty
    // string, which is what the row of blanks and dots expects.
    QStringList sentences;
    for (const ExpectedSentence& sentence : text.sentences) {
        QStringList tokens;
        for (const ExpectedToken& token : sentence)
            tokens << token.written + '=' + token.spoken.join(' ');
        sentences << tokens.join('|');
    }
    return sentences.join(" // ");
}

} // namespace

// Punctuation stays in the written half and drops out of the spoken half: "$5." is kept as written
// but said "five dollars". A piece with nothing to say leaves no token, as the lone dash in "two -
// three" shows, and a line of dots alone leaves no sentence.
TEST(ExpectedText, TokensKeepTheirSpellingAndSayTheirWords)
{
    const struct
    {
        // The language decides how a token is said: "1811," becomes two words under en-US, while
        // "1990." keeps its digits under de-DE. Under zh-CN each Chinese character is a token of
        // its own, and Latin letters such as "AI" stay together.
        const char* language;
        const char* text;
        const char* expected;
    } cases[] = {
        {"en-US", "Mr. Dashwood’s house, built in 1811, cost $5.",
         "Mr.=mister|Dashwood’s=dashwood's|house,=house|built=built|in=in|1811,=eighteen "
         "eleven|cost=cost|$5.=five "
         "dollars"},
        // Sentences end at ".", "!" and "?" and at line ends, not after an abbreviation
        // or an initial.
        {"en-US", "He left. She stayed!\nDr. J. Smith came?",
         "He=he|left.=left // She=she|stayed!=stayed // "
         "Dr.=doctor|J.=j|Smith=smith|came?=came"},
        {"en-US", "\"Yes,\" he said. “No.” A well-known, 2nd-rate (costly) show—and & more...",
         "\"Yes,\"=yes|he=he|said.=said // “No.”=no // A=a|well-known,=well known|2nd-rate=second rate|"
         "(costly)=costly|show—and=show and|&=and|more...=more"},
        // Only blanks part tokens, as in the comparison; a tab parts spoken words alone.
        {"en-US", "one\ttwo - three", "one\ttwo=one two|three=three"},
        {"en-US", " \n...\n", ""},
        {"de-DE", "Grüße aus Köln, 1990.", "Grüße=grüße|aus=aus|Köln,=köln|1990.=1990"},
        {"zh-CN", "我们去学校。你好 AI课", "我=我|们=们|去=去|学=学|校。=校 // 你=你|好=好|AI=ai|课=课"},
    };
    // The rows hold curly quotes, umlauts and Chinese characters, so both the text and the
    // expectation are decoded from UTF-8 before they are compared.
    for (const auto& c : cases)
        EXPECT_EQ(describe(parseExpectedText(QString::fromUtf8(c.text), c.language)),
                  QString::fromUtf8(c.expected))
            << c.text;
}

// A plain four-digit number is read in pairs like a year (1811, 1905, 2024), but 2007 and 3000 are
// read as thousands, and so is 1,000 with its comma.
TEST(SpokenNumbers, AsAReaderSaysThem)
{
    const struct
    {
        const char* token;
        // An empty string stands for a token that is not read as a number: thirteen digits, a
        // letter that forms no ordinal, a comma group of two digits, or an hour of 25.
        const char* words;
    } cases[] = {
        {"0", "zero"},
        {"7", "seven"},
        {"15", "fifteen"},
        {"40", "forty"},
        {"99", "ninety nine"},
        {"100", "one hundred"},
        {"305", "three hundred five"},
        {"1,000", "one thousand"},
        {"12,345,678", "twelve million three hundred forty five thousand six hundred seventy eight"},
        {"1811", "eighteen eleven"},
        {"1900", "nineteen hundred"},
        {"1905", "nineteen oh five"},
        {"2007", "two thousand seven"},
        {"2024", "twenty twenty four"},
        {"3000", "three thousand"},
        {"1st", "first"},
        {"22nd", "twenty second"},
        {"103rd", "one hundred third"},
        {"12th", "twelfth"},
        {"20th", "twentieth"},
        {"3.14", "three point one four"},
        {"50%", "fifty percent"},
        {"$1", "one dollar"},
        {"£20", "twenty pounds"},
        {"7:30", "seven thirty"},
        {"7:05", "seven oh five"},
        {"7:00", "seven o'clock"},
        {"1234567890123", ""},
        {"12a", ""},
        {"1,00", ""},
        {"25:00", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spokenEnglishNumber(QString::fromUtf8(c.token)).join(' '), QString::fromUtf8(c.words))
            << c.token;
}
