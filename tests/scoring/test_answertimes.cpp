// The answer's units tied to the word record of its recording, the points of the
// units it left out, and its reading span.

#include "answertimes.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// Steps as in the alignment's test ("a", "a>b", "-a", "+b"), each answer unit followed
// by its time ("read@810-1000") when it has one, each omission by its point ("-good@1050").
QString timedNotation(const UnitAlignment& a)
{
    const QList<std::optional<qint64>> points = omissionPointsMs(a);
    QStringList out;
    for (qsizetype i = 0; i < a.steps.size(); ++i) {
        const AlignmentStep& s = a.steps[i];
        QString step;
        switch (s.op) {
        case AlignmentOp::Match:
            step = a.answerUnits[s.answer];
            break;
        case AlignmentOp::Substitution:
            step = a.referenceUnits[s.reference] + '>' + a.answerUnits[s.answer];
            break;
        case AlignmentOp::Omission:
            step = '-' + a.referenceUnits[s.reference];
            break;
        case AlignmentOp::Insertion:
            step = '+' + a.answerUnits[s.answer];
            break;
        }
        if (s.answer >= 0 && !a.answerTimes.isEmpty() && a.answerTimes[s.answer])
            step += QStringLiteral("@%1-%2")
                        .arg(a.answerTimes[s.answer]->startMs)
                        .arg(a.answerTimes[s.answer]->endMs);
        if (points[i]) step += QStringLiteral("@%1").arg(*points[i]);
        out << step;
    }
    return out.join(' ');
}

// "We 620 810, read 810 1000" as a word record of sentence 1 (confidence 0.9).
WordTimes record(const QList<std::tuple<int, QString, qint64, qint64>>& words)
{
    WordTimes out;
    for (const auto& [sentence, word, start, end] : words)
        out.append({sentence, word, start, end, 0.9});
    return out;
}

} // namespace

TEST(AnswerTimes, UnitsTiedToTheirWords)
{
    const struct
    {
        const char* name;
        QStringList reference, answer;
        bool wordMode;
        WordTimes words;
        const char* steps;
    } cases[] = {
        {"English words, their punctuation dropped as the comparison drops it",
         {"We read stories.", "Good."},
         {"We read stories.", "Good!"},
         true,
         record({{1, "We", 620, 810},
                 {1, "read", 810, 1000},
                 {1, "stories.", 1100, 1500},
                 {2, "Good!", 2400, 2700}}),
         "We@620-810 read@810-1000 stories@1100-1500 Good@2400-2700"},
        {"a hyphenated word shares its span between its two units",
         {"a well-known tale"},
         {"a well-known tale"},
         true,
         record({{1, "a", 0, 100}, {1, "well-known", 100, 701}, {1, "tale", 800, 1000}}),
         "a@0-100 well@100-400 known@400-701 tale@800-1000"},
        {"Chinese characters share their word's span evenly",
         {"我们读书。", "天气很好"},
         {"我们读书。", "天气很好。"},
         false,
         record({{1, "我们", 100, 500},
                 {1, "读书。", 500, 900},
                 {2, "天气很", 1000, 2000},
                 {2, "好。", 2000, 2300}}),
         "我@100-300 们@300-500 读@500-700 书@700-900 天@1000-1333 气@1333-1666 很@1666-2000 好@2000-2300"},
        {"an omission between two words is halfway across the pause",
         {"We read good stories"},
         {"We read stories"},
         true,
         record({{1, "We", 620, 810}, {1, "read", 810, 1000}, {1, "stories", 1101, 1500}}),
         "We@620-810 read@810-1000 -good@1050 stories@1101-1500"},
        {"an omission at either end takes the nearest word's edge",
         {"so we read it"},
         {"we read"},
         true,
         record({{1, "we", 300, 500}, {1, "read", 500, 800}}),
         "-so@300 we@300-500 read@500-800 -it@800"},
        {"a misread word keeps its time, and the omission after it sits before the next",
         {"a b c d"},
         {"a x d"},
         true,
         record({{1, "a", 0, 100}, {1, "x", 200, 300}, {1, "d", 500, 600}}),
         "a@0-100 b>x@200-300 -c@400 d@500-600"},
        {"an edited transcript keeps the times only where it agrees with the record",
         {"We read stories today"},
         {"We read books today", "and more"},
         true,
         record({{1, "We", 620, 810},
                 {1, "read", 810, 1000},
                 {1, "stories", 1100, 1500},
                 {1, "today", 1500, 1900}}),
         "We@620-810 read@810-1000 stories>books today@1500-1900 +and +more"},
        {"an omission next to a unit without a time goes to the nearest timed one",
         {"We read good stories today"},
         {"We read books today"},
         true,
         record({{1, "We", 620, 810},
                 {1, "read", 810, 1000},
                 {1, "stories", 1100, 1500},
                 {1, "today", 1500, 1900}}),
         "We@620-810 read@810-1000 good>books -stories@1250 today@1500-1900"},
        {"a record without words ties nothing", {"我们"}, {"我们"}, false, {}, "我 们"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UnitAlignment a = alignTranscripts(c.reference, c.answer, c.wordMode, c.words);
        EXPECT_EQ(a.answerTimes.size(), a.answerUnits.size());
        EXPECT_EQ(timedNotation(a).toStdString(), c.steps);
        // The steps themselves are those of the alignment without times.
        EXPECT_EQ(a.steps, alignTranscripts(c.reference, c.answer, c.wordMode).steps);
    }
}

TEST(AnswerTimes, ConfidenceAndReadingSpan)
{
    WordTimes words = record({{1, "我们", 100, 500}, {2, "读书", 900, 1300}});
    words[1].confidence = 0.25;
    const UnitAlignment a = alignTranscripts({"我们读书"}, {"我们读书"}, false, words);
    ASSERT_EQ(a.answerTimes.size(), 4);
    EXPECT_EQ(a.answerTimes[2], (UnitTime{900, 1100, 0.25}));
    EXPECT_EQ(a.answerTimes[0]->confidence, 0.9);
    const std::optional<TimeSpan> span = readingSpan(a);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->startMs, 100);
    EXPECT_EQ(span->endMs, 1300);
}

TEST(AnswerTimes, WithoutARecordNothingIsTimed)
{
    const UnitAlignment plain = alignTranscripts({"We read good stories"}, {"We read stories"}, true);
    EXPECT_TRUE(plain.answerTimes.isEmpty());
    EXPECT_FALSE(readingSpan(plain));
    for (const std::optional<qint64>& point : omissionPointsMs(plain))
        EXPECT_FALSE(point);
    // A record none of whose words the transcript holds: units without times, no span.
    const UnitAlignment unrelated =
        alignTranscripts({"We read good stories"}, {"We read stories"}, true, record({{1, "hello", 0, 400}}));
    EXPECT_EQ(unrelated.answerTimes, QList<std::optional<UnitTime>>(3));
    EXPECT_FALSE(readingSpan(unrelated));
    EXPECT_FALSE(omissionPointsMs(unrelated)[2]);
}

// A record may hold any times: sharing a span and finding a point never overflow.
TEST(AnswerTimes, TimesNearTheLimitStayExact)
{
    const qint64 start = qint64(1) << 60, span = qint64(3) << 61;
    const UnitAlignment chinese =
        alignTranscripts({"我们读"}, {"我们读"}, false, record({{1, "我们读", start, start + span}}));
    EXPECT_EQ(timedNotation(chinese).toStdString(), QStringLiteral("我@%1-%2 们@%2-%3 读@%3-%4")
                                                        .arg(start)
                                                        .arg(start + (qint64(1) << 61))
                                                        .arg(start + (qint64(1) << 62))
                                                        .arg(start + span)
                                                        .toStdString());
    const qint64 late = (qint64(1) << 62) + (qint64(1) << 61);
    const UnitAlignment english = alignTranscripts(
        {"a b c"}, {"a c"}, true, record({{1, "a", late - 10, late}, {1, "c", late + 2, late + 9}}));
    EXPECT_EQ(omissionPointsMs(english)[1], late + 1);
}
