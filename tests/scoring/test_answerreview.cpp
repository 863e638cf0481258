// A teacher's check of one answer: the words in the view's order, where the view opens
// and where F3 goes, the stretch each word plays, and the verdicts with their figures.

#include "answerreview.h"
#include "answertimes.h"
#include "comparetranscripts.h"
#include "doubtfulwords.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

const QStringList reference = {QStringLiteral("I like to read books."),
                               QStringLiteral("We learn new words.")};
const QStringList answer = {QStringLiteral("I like to reed books"), QStringLiteral("We learn new new words")};
// "reed" for "read", "new" said twice; "learn" with a low confidence.
const WordTimes answerWords = {{1, "I", 80, 200, 0.99},       {1, "like", 200, 450, 0.97},
                               {1, "to", 450, 560, 0.9},      {1, "reed", 560, 900, 0.8},
                               {1, "books", 900, 1400, 0.95}, {2, "We", 3000, 3200, 0.99},
                               {2, "learn", 3200, 3600, 0.2}, {2, "new", 3600, 3800, 0.9},
                               {2, "new", 3800, 4000, 0.6},   {2, "words", 4000, 4500, 0.99}};

AnswerReview review(const Corrections& corrections = {}, QList<std::optional<UnitTime>> referenceTimes = {},
                    const QStringList& said = answer)
{
    const bool timed = said == answer;
    return AnswerReview(
        comparetranscripts(reference, said, true),
        alignTranscripts(reference, said, true, timed ? std::optional(answerWords) : std::nullopt),
        std::move(referenceTimes), corrections, 0.5);
}

qsizetype find(const AnswerReview& r, const QString& text, bool referenceSide, int occurrence = 0)
{
    for (qsizetype w = 0; w < r.words().size(); ++w)
        if (r.words()[w].reference == referenceSide && r.piece(w).text == text && occurrence-- == 0) return w;
    return -1;
}

} // namespace

TEST(AnswerReview, OpensOnTheFirstMistakeAndF3VisitsEachMistakeAndDoubtfulWordOnce)
{
    const AnswerReview r = review();
    ASSERT_EQ(r.words().size(), 9 + 10);
    // Line by line: the reference's words, then the answer's.
    EXPECT_EQ(r.piece(0).text, QStringLiteral("I"));
    EXPECT_FALSE(r.words()[5].reference);
    EXPECT_EQ(r.piece(5).text, QStringLiteral("I"));

    const qsizetype read = find(r, "read", true), learn = find(r, "learn", true),
                    extra = find(r, "new", false, 1);
    EXPECT_EQ(r.firstToCheck(), read);
    EXPECT_TRUE(r.isMistake(read));
    EXPECT_TRUE(r.isMistake(find(r, "reed", false)));
    EXPECT_FALSE(r.isMistake(learn));
    EXPECT_TRUE(r.isDoubtful(learn));
    EXPECT_TRUE(r.isDoubtful(find(r, "learn", false)));
    EXPECT_FALSE(r.isDoubtful(find(r, "words", true)));
    EXPECT_EQ(r.nextToCheck(read), learn);  // "reed", the same step, is passed over
    EXPECT_EQ(r.nextToCheck(learn), extra); // the second "new" (0.6, not doubtful) was added
    EXPECT_EQ(r.nextToCheck(extra), read);  // round again
    EXPECT_EQ(r.doubtfulCount(), 1);
    EXPECT_EQ(r.summary(), QStringLiteral("相同 8 · 读错 1 · 漏读 0 · 多读 1 · 请核对 1"));
    // The score panel's counts beside them, as the panel names them: one word read as
    // another is missing on one side and wrong on the other.
    EXPECT_TRUE(r.panelFigures().startsWith(QStringLiteral("成绩面板：正确数 8 · 遗漏数 1 · 错误数 2（")))
        << r.panelFigures().toStdString();

    // Nothing to check: the first word; a transcript without times counts nothing doubtful.
    const AnswerReview clean = review({}, {}, {reference});
    EXPECT_EQ(clean.firstToCheck(), 0);
    EXPECT_EQ(clean.nextToCheck(0), -1);
    EXPECT_EQ(clean.summary(), QStringLiteral("相同 9 · 读错 0 · 漏读 0 · 多读 0"));
}

TEST(AnswerReview, EachWordPlaysItsStretch)
{
    const AnswerReview r = review();
    const struct
    {
        const char* text;
        bool reference;
        std::optional<PlayedStretch> stretch;
    } cases[] = {
        {"reed", false, PlayedStretch{PlayedRecording::Answer, 460, 1100}},
        {"I", false, PlayedStretch{PlayedRecording::Answer, 0, 400}}, // not before the recording
        {"read", true,
         PlayedStretch{PlayedRecording::Answer, 460, 1100}}, // a text reference: what was said for it
        {"words", true, PlayedStretch{PlayedRecording::Answer, 3900, 4700}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.stretch(find(r, c.text, c.reference)), c.stretch) << c.text;

    // A word left out: the second around where it belonged, between "to" and "books".
    const QStringList skipped = {QStringLiteral("I like to books"), QStringLiteral("We learn new words")};
    WordTimes words = answerWords;
    words.removeAt(3);
    words.removeAt(7);
    const AnswerReview left(comparetranscripts(reference, skipped, true),
                            alignTranscripts(reference, skipped, true, words), {}, {}, 0.5);
    EXPECT_EQ(left.stretch(find(left, "read", true)), (PlayedStretch{PlayedRecording::Answer, 0, 1730}));

    // A recorded reference plays its own words; a transcript without times plays nothing.
    QList<std::optional<UnitTime>> referenceTimes(9);
    referenceTimes[3] = UnitTime{5000, 5300, 1};
    const AnswerReview recorded = review({}, referenceTimes);
    EXPECT_EQ(recorded.stretch(find(recorded, "read", true)),
              (PlayedStretch{PlayedRecording::Reference, 4900, 5500}));
    EXPECT_EQ(recorded.stretch(find(recorded, "like", true)), std::nullopt);
    EXPECT_EQ(recorded.stretch(find(recorded, "like", false)),
              (PlayedStretch{PlayedRecording::Answer, 100, 650}));
    const AnswerReview untimed = review({}, {}, {QStringLiteral("I like to reed books")});
    EXPECT_FALSE(untimed.hasTimes());
    for (qsizetype w = 0; w < untimed.words().size(); ++w)
        EXPECT_EQ(untimed.stretch(w), std::nullopt);
}

TEST(AnswerReview, VerdictsToggleAndGiveTheCorrectedFigures)
{
    AnswerReview r = review();
    EXPECT_EQ(r.recognised().score, 88); // 8 of 9
    const qsizetype read = find(r, "read", true), reed = find(r, "reed", false),
                    learn = find(r, "learn", true);
    EXPECT_TRUE(r.decide(read, true));
    EXPECT_EQ(r.verdict(read), true);
    EXPECT_EQ(r.verdict(reed), true); // the answer word of the same step
    EXPECT_EQ(r.corrected().score, 100);
    EXPECT_TRUE(r.corrected().teacherChecked);
    EXPECT_TRUE(r.changed());
    EXPECT_TRUE(r.decide(learn, false));
    EXPECT_EQ(r.corrected().score, 88);
    EXPECT_EQ(r.corrections(), (Corrections{{3, "read", true}, {6, "learn", false}}));

    EXPECT_TRUE(r.decide(read, true)); // again: taken back
    EXPECT_EQ(r.verdict(read), std::nullopt);
    EXPECT_TRUE(r.decide(learn, true)); // the other verdict replaces it
    EXPECT_EQ(r.verdict(learn), true);
    r.restore(learn);
    EXPECT_FALSE(r.changed());
    EXPECT_FALSE(r.corrected().teacherChecked);
    EXPECT_FALSE(r.decide(find(r, "new", false, 1), true)); // an added word has no reference unit

    // Kept corrections come back; those that no longer fit are left out.
    const AnswerReview again = review({{3, "read", true}, {4, "novels", false}});
    EXPECT_EQ(again.corrections(), (Corrections{{3, "read", true}}));
    EXPECT_EQ(again.corrected().score, 100);
    EXPECT_FALSE(again.changed());
}

TEST(DoubtfulWords, TheSettingIsAConfidenceFromZeroToOne)
{
    const std::pair<const char*, double> cases[] = {{"0.35", 0.35},
                                                    {" 1 ", 1.0},
                                                    {"0", 0.0},
                                                    {"", defaultDoubtfulBelow},
                                                    {"1.5", defaultDoubtfulBelow},
                                                    {"-0.1", defaultDoubtfulBelow},
                                                    {"half", defaultDoubtfulBelow}};
    for (const auto& [text, below] : cases)
        EXPECT_EQ(doubtfulBelowSetting(QString::fromUtf8(text)), below) << text;
}

// The speech core's mark makes a word doubtful whatever its confidence, even with the
// setting at 0; an omission never is.
TEST(DoubtfulWords, WhatTheCoreMarksIsDoubtful)
{
    WordTimes said = answerWords;
    said[9].doubtful = true; // "words", 0.99
    const UnitAlignment alignment = alignTranscripts(reference, answer, true, said);
    QStringList doubtful;
    for (const AlignmentStep& step : alignment.steps)
        if (isDoubtful(alignment, step, 0.0)) doubtful << alignment.answerUnits[step.answer];
    EXPECT_EQ(doubtful, QStringList({"words"}));
    EXPECT_EQ(doubtfulCount(alignment, 0.5), 2) << "\"learn\" by its confidence, \"words\" by the mark";
}
