// The scoring rule: segmentation, matching, counts, score texts.

#include "comparetranscripts.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// Only the texts, so that a wrong segmentation shows up as a readable difference between two
// lists.
QStringList unitTexts(const QList<ScoringUnit>& units)
{
    QStringList texts;
    for (const ScoringUnit& u : units)
        texts.append(u.text);
    return texts;
}

// The matched flags as a string with one digit for each unit: "011111" means that the first of six
// units found no partner.
QString flags(const QList<ScoringUnit>& units)
{
    QString f;
    for (const ScoringUnit& u : units)
        f += u.matched ? QChar('1') : QChar('0');
    return f;
}

// The matching as first described: each reference unit takes the first free equal
// answer unit. Quadratic; the oracle for the counting form.
void nestedWalk(QList<ScoringUnit>& reference, QList<ScoringUnit>& answer)
{
    // Both lists must come in with their flags cleared, since an answer unit already marked is
    // passed over.
    for (ScoringUnit& r : reference)
        for (ScoringUnit& a : answer)
            if (!a.matched && a.text == r.text) {
                // Marking the answer unit takes it out of reach of later reference units. With a a
                // b against a b b, the first a takes the only a, the second finds none, and b
                // takes the first b: 101 and 110.
                a.matched = r.matched = true;
                // Without the break one reference unit would claim all the equal answer units.
                break;
            }
}

} // namespace

// Each row gives both sides as lines, the units expected from them, the flags and the figures.
// Word mode cuts at blanks and at the listed separators, while a tab or a no-break space stays
// inside a word. Character mode makes each remaining character a unit, Latin letters included.
TEST(CompareTranscripts, CasesFromTheClassroom)
{
    const QString tab = QStringLiteral("\t");
    const struct
    {
        const char* name;
        QStringList reference, answer;
        bool wordMode;
        // Expected units are in composed form: the row with decomposed umlauts expects the same
        // texts on both sides, so the composing has to happen before the comparison.
        QStringList referenceUnits, answerUnits;
        const char *referenceFlags, *answerFlags;
        // False in the rows where one side yields no units at all. The score and fluency of such a
        // row are fillers and aren't compared.
        bool hasScore;
        // The score is the matched units over the reference units, cut down; the fluency is the
        // matched units over the answer units, rounded. Two matches of three give 66 and 67, and
        // five matches with six reference and five answer units give 83 and 100.
        int score, fluency;
        // The unmatched units of the reference and of the answer, in order and each with a blank
        // before it, as in " well known a:b".
        QString missing, extra;
    } cases[] = {
        // clang-format off
        {"word example", {"The cat sat on the mat."}, {"the cat sat on mat"}, true,
         {"The", "cat", "sat", "on", "the", "mat"}, {"the", "cat", "sat", "on", "mat"}, "011111", "11111",
         true, 83, 100, " The", ""},
        {"character example", {"我们去学校。"}, {"我去学校了"}, false, {"我", "们", "去", "学", "校"},
         {"我", "去", "学", "校", "了"}, "10111", "11110", true, 80, 80, " 们", " 了"},
        {"rounding", {"a b c"}, {"a b d"}, true, {"a", "b", "c"}, {"a", "b", "d"}, "110", "110", true, 66, 67,
         " c", " d"},
        {"line ending in a letter", {"Hello world"}, {"Hello world"}, true, {"Hello", "world"},
         {"Hello", "world"}, "11", "11", true, 100, 100, "", ""},
        {"one-letter line", {"A"}, {"A"}, true, {"A"}, {"A"}, "1", "1", true, 100, 100, "", ""},
        {"precomposed against decomposed umlauts", {"Er läuft über die Straße"},
         {QString::fromUtf8("Er la\u0308uft u\u0308ber die Straße")}, true,
         {"Er", "läuft", "über", "die", "Straße"}, {"Er", "läuft", "über", "die", "Straße"}, "11111", "11111",
         true, 100, 100, "", ""},
        {"apostrophe, hyphen, colon", {"don't well-known a:b"}, {"don't"}, true,
         {"don't", "well", "known", "a:b"}, {"don't"}, "1000", "1", true, 25, 100, " well known a:b", ""},
        {"tab joins", {"a" + tab + "b"}, {"a b"}, true, {"a\tb"}, {"a", "b"}, "0", "00", true, 0, 0,
         " a\tb", " a b"},
        {"every separator", {"a,b.c;d!e?f g-h/i\\j，k。l；m！n？o“p”q‘r’s"}, {""}, true,
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s"}, {},
         "0000000000000000000", "", false, 0, 0, " a b c d e f g h i j k l m n o p q r s", ""},
        {"no separators", {"“(x)”：[y]、\"z\"\u3000w\u00A0v"}, {""}, true, {"(x)", "：[y]、\"z\"\u3000w\u00A0v"},
         {}, "00", "", false, 0, 0, " (x) ：[y]、\"z\"\u3000w\u00A0v", ""},
        {"latin letters in Chinese", {"AI课"}, {"AI课"}, false, {"A", "I", "课"}, {"A", "I", "课"}, "111",
         "111", true, 100, 100, "", ""},
        {"enumeration comma is a unit", {"课、课"}, {"课"}, false, {"课", "、", "课"}, {"课"}, "100", "1", true,
         33, 100, " 、 课", ""},
        {"only separators", {"。，"}, {"我"}, false, {}, {"我"}, "", "0", false, 0, 0, "", " 我"},
        {"NUL is skipped", {QString(QChar(0)) + "我"}, {"我"}, false, {"我"}, {"我"}, "1", "1", true, 100, 100,
         "", ""},
        {"case counts", {"Hello"}, {"hello"}, true, {"Hello"}, {"hello"}, "0", "0", true, 0, 0, " Hello",
         " hello"},
        {"repetitions", {"a a b"}, {"a b b"}, true, {"a", "a", "b"}, {"a", "b", "b"}, "101", "110", true, 66,
         67, " a", " b"},
        {"order does not count", {"one two"}, {"two one"}, true, {"one", "two"}, {"two", "one"}, "11", "11",
         true, 100, 100, "", ""},
        {"empty answer", {"a b"}, {}, true, {"a", "b"}, {}, "00", "", false, 0, 0, " a b", ""},
        {"words never span lines", {"wo", "rd"}, {"word"}, true, {"wo", "rd"}, {"word"}, "00", "0", true, 0,
         0, " wo rd", " word"},
        {"empty lines give nothing", {"", "a", ""}, {"a"}, true, {"a"}, {"a"}, "1", "1", true, 100, 100, "", ""},
        // clang-format on
    };
    for (const auto& c : cases) {
        // Adds the row's name to each failure below, since all rows share the same checks.
        SCOPED_TRACE(c.name);
        const ScoreResult r = comparetranscripts(c.reference, c.answer, c.wordMode);
        EXPECT_EQ(unitTexts(r.referenceUnits), c.referenceUnits);
        EXPECT_EQ(unitTexts(r.answerUnits), c.answerUnits);
        EXPECT_EQ(flags(r.referenceUnits), QString::fromLatin1(c.referenceFlags));
        EXPECT_EQ(flags(r.answerUnits), QString::fromLatin1(c.answerFlags));
        // The counts are taken from the expected units, so a row can't contradict itself.
        EXPECT_EQ(r.n1, c.referenceUnits.size());
        EXPECT_EQ(r.n2, c.answerUnits.size());
        // Counting the reference side is enough: a match always marks one unit on each side.
        EXPECT_EQ(r.matched, QString::fromLatin1(c.referenceFlags).count(QChar('1')));
        EXPECT_EQ(r.hasScore, c.hasScore);
        EXPECT_EQ(r.missingText, c.missing);
        EXPECT_EQ(r.extraText, c.extra);
        // The missing and extra texts above are checked in both cases, because they are filled
        // even when there is no score. The score text and the analysis lines must stay empty then.
        if (c.hasScore) {
            EXPECT_EQ(r.score, c.score);
            // Conformity is the same figure as the score, reported under a second name.
            EXPECT_EQ(r.conformity, c.score);
            EXPECT_EQ(r.fluency, c.fluency);
        } else {
            EXPECT_TRUE(r.scoreText.isEmpty());
            EXPECT_TRUE(r.analysisLines.isEmpty());
        }
    }
}

TEST(CompareTranscripts, ScoreTextAndAnalysisLinesToTheCharacter)
{
    const ScoreResult r =
        comparetranscripts({QStringLiteral("我们去学校。")}, {QStringLiteral("我去学校了")}, false);
    // Five units on each side and four matches: 80 for all three percentages, one missing, one
    // extra. Labels and values alternate on lines of their own, and the blanks after some values
    // belong to the format.
    EXPECT_EQ(r.scoreText, QStringLiteral("得分：\r\n80% \r\n流利度：\r\n80%\r\n符合度：\r\n80% \r\n"
                                          "原卷总词数：\r\n5\r\n答卷总词数：\r\n5 \r\n正确数:\r\n4\r\n"
                                          "遗漏数：\r\n1\r\n错误数：\r\n1\r\n"));
    // The empty first entry leaves a blank line between the transcript and the analysis when the
    // lines are appended to it.
    const QStringList analysis = {QString(),
                                  QStringLiteral("以上是原文。参考分析如下："),
                                  QStringLiteral("漏的字词："),
                                  QStringLiteral(" 们"),
                                  QStringLiteral("多的字词："),
                                  QStringLiteral(" 了")};
    EXPECT_EQ(r.analysisLines, analysis);
}

TEST(CompareTranscripts, CountingFormGivesTheFlagsOfTheNestedWalk)
{
    // A fixed seed, so each run draws the same 200 rounds and a failure can be repeated.
    QRandomGenerator random(20261214);
    // Few words make repeated units frequent, which is where the two forms of matching could
    // differ; "the" and "The" keep the case rule in play.
    const QStringList vocabulary = {"a", "b", "c", "the", "The", "课", "我"};
    for (int round = 0; round < 200; ++round) {
        QStringList reference, answer;
        for (QStringList* side : {&reference, &answer}) {
            QString line;
            // Between 0 and 11 words, so empty sides are possible too.
            const int n = random.bounded(12);
            for (int i = 0; i < n; ++i)
                line += vocabulary[random.bounded(vocabulary.size())] + QChar(' ');
            side->append(line);
        }
        // The same lines serve both modes; in character mode "the" falls apart into three units
        // and gives still more repeats.
        for (bool wordMode : {true, false}) {
            const ScoreResult r = comparetranscripts(reference, answer, wordMode);
            // The oracle works on copies of the units the function itself produced, so only the
            // matching is compared and not the segmentation.
            QList<ScoringUnit> ref = r.referenceUnits, ans = r.answerUnits;
            // The copies carry the flags of the result. Left set, they would make the walk skip
            // answer units and the comparison would mean nothing.
            for (ScoringUnit& u : ref)
                u.matched = false;
            for (ScoringUnit& u : ans)
                u.matched = false;
            nestedWalk(ref, ans);
            ASSERT_EQ(flags(r.referenceUnits), flags(ref)) << reference.join('|').toStdString();
            ASSERT_EQ(flags(r.answerUnits), flags(ans)) << answer.join('|').toStdString();
        }
    }
}
