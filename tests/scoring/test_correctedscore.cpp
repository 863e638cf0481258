// A teacher's corrections applied to the comparison's result: each verdict moves the
// figures by the comparison's own rule, both sides keep as many matches, and a verdict
// that agrees with the recogniser changes nothing but the mark.

#include "comparetranscripts.h"
#include "correctedscore.h"
#include "transcriptalignment.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

struct Figures
{
    int score, fluency;
    qsizetype n2, matched;
    const char* missing;
    const char* extra;
};

ScoreResult corrected(const QString& reference, const QString& answer, const Corrections& corrections,
                      bool wordMode = true)
{
    const ScoreResult recognised = comparetranscripts({reference}, {answer}, wordMode);
    return correctedResult(recognised, alignTranscripts({reference}, {answer}, wordMode), corrections);
}

qsizetype matchedAnswers(const ScoreResult& r)
{
    return std::count_if(r.answerUnits.begin(), r.answerUnits.end(), [](auto& u) { return u.matched; });
}

} // namespace

TEST(CorrectedScore, EachVerdictMovesTheFiguresByTheComparisonsRule)
{
    // The cat sat on the mat / The dog on the big mat: 4 of 6, fluency 67.
    const QString reference = QStringLiteral("The cat sat on the mat."),
                  answer = QStringLiteral("The dog on the big mat");
    const struct
    {
        const char* what;
        Corrections corrections;
        Figures figures;
    } cases[] = {
        {"cat (read as dog) read correctly", {{1, "cat", true}}, {83, 84, 6, 5, " sat", " big"}},
        {"sat (left out) read correctly", {{2, "sat", true}}, {83, 72, 7, 5, " cat", " dog big"}},
        {"mat not read correctly", {{5, "mat", false}}, {50, 50, 6, 3, " cat sat mat", " dog big mat"}},
        {"The not read, cat read",
         {{0, "The", false}, {1, "cat", true}},
         {66, 67, 6, 4, " The sat", " The big"}},
        {"on confirmed", {{3, "on", true}}, {66, 67, 6, 4, " cat sat", " dog big"}},
        {"cat confirmed wrong", {{1, "cat", false}}, {66, 67, 6, 4, " cat sat", " dog big"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScoreResult r = corrected(reference, answer, c.corrections);
        EXPECT_TRUE(r.teacherChecked);
        EXPECT_EQ(r.score, c.figures.score);
        EXPECT_EQ(r.conformity, c.figures.score);
        EXPECT_EQ(r.fluency, c.figures.fluency);
        EXPECT_EQ(r.n1, 6);
        EXPECT_EQ(r.n2, c.figures.n2);
        EXPECT_EQ(r.matched, c.figures.matched);
        EXPECT_EQ(matchedAnswers(r), r.matched);
        EXPECT_EQ(r.missingText, QString::fromUtf8(c.figures.missing));
        EXPECT_EQ(r.extraText, QString::fromUtf8(c.figures.extra));
        EXPECT_TRUE(r.scoreText.startsWith(QStringLiteral("得分：\r\n%1% （已核对）\r\n流利度：\r\n%2%\r\n")
                                               .arg(c.figures.score)
                                               .arg(c.figures.fluency)));
        EXPECT_EQ(r.analysisLines.value(3), r.missingText);
    }
    // A unit left out and counted as read goes into the answer where it belonged.
    const ScoreResult sat = corrected(reference, answer, {{2, "sat", true}});
    QStringList units;
    for (const ScoringUnit& u : sat.answerUnits)
        units << u.text + (u.matched ? "+" : "");
    EXPECT_EQ(units.join(' '), QStringLiteral("The+ dog sat+ on+ the+ big mat+"));
}

TEST(CorrectedScore, AVerdictIsAboutTheWordTheViewShows)
{
    // a b a / b a x: the comparison matches the first "a", the view the second (the
    // first is left out). "Read correctly" on the second one agrees; "not read
    // correctly" on it takes the answer's "a" away.
    const QString reference = QStringLiteral("a b a"), answer = QStringLiteral("b a x");
    EXPECT_EQ(comparetranscripts({reference}, {answer}, true).score, 66);
    EXPECT_EQ(corrected(reference, answer, {{2, "a", true}}).score, 66);
    const ScoreResult wrong = corrected(reference, answer, {{2, "a", false}});
    EXPECT_EQ(wrong.score, 33);
    EXPECT_EQ(wrong.missingText, QStringLiteral(" a a"));
    EXPECT_EQ(wrong.extraText, QStringLiteral(" a x"));
    // The first "a", which the view shows as left out, read after all: all three.
    const ScoreResult first = corrected(reference, answer, {{0, "a", true}});
    EXPECT_EQ(first.score, 100);
    EXPECT_EQ(first.n2, 4);
    EXPECT_EQ(matchedAnswers(first), 3);
}

TEST(CorrectedScore, CharactersAndCorrectionsThatDoNotFit)
{
    // 我们去学校 / 我去学校了: 们 left out, counted as read.
    const ScoreResult r = corrected(QStringLiteral("我们去学校。"), QStringLiteral("我去学校了"),
                                    {{1, QStringLiteral("们"), true}}, false);
    EXPECT_EQ(r.score, 100);
    EXPECT_EQ(r.fluency, 84); // 5 of 6 answer units
    EXPECT_EQ(r.extraText, QStringLiteral(" 了"));

    // Another unit at that place, or a place past the reference: nothing applies.
    const ScoreResult recognised =
        comparetranscripts({QStringLiteral("one two")}, {QStringLiteral("one")}, true);
    for (const Corrections& c :
         {Corrections{{1, "three", true}}, Corrections{{5, "two", true}}, Corrections{}}) {
        const ScoreResult same = correctedResult(
            recognised, alignTranscripts({QStringLiteral("one two")}, {QStringLiteral("one")}, true), c);
        EXPECT_FALSE(same.teacherChecked);
        EXPECT_EQ(same.scoreText, recognised.scoreText);
        EXPECT_FALSE(same.scoreText.contains(QStringLiteral("已核对")));
    }
}
