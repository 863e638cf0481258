#include "answertimes.h"

#include "comparetranscripts.h"

#include <algorithm>
#include <numeric>

namespace vx {

QList<std::optional<UnitTime>> tieUnitsToWords(const QStringList& answerUnits, const WordTimes& words,
                                               bool wordMode)
{
    QStringList recordUnits;
    QList<UnitTime> recordTimes;
    for (const WordTime& word : words) {
        const QStringList units = comparedUnits({word.word}, wordMode);
        const qint64 n = units.size(), span = word.endMs - word.startMs;
        // span × k / n rounded down, without the product (a record's times may be large).
        auto share = [&](qint64 k) { return span / n * k + span % n * k / n; };
        for (qint64 k = 0; k < n; ++k) {
            recordUnits.append(units[k]);
            recordTimes.append(
                {word.startMs + share(k), word.startMs + share(k + 1), word.confidence, word.doubtful});
        }
    }
    QList<std::optional<UnitTime>> times(answerUnits.size());
    for (const AlignmentStep& step : alignUnits(answerUnits, recordUnits))
        if (step.op == AlignmentOp::Match) times[step.reference] = recordTimes[step.answer];
    return times;
}

QList<std::optional<qint64>> omissionPointsMs(const UnitAlignment& a)
{
    const qsizetype n = a.steps.size();
    QList<std::optional<qint64>> points(n);
    if (a.answerTimes.isEmpty()) return points;
    auto timeOf = [&](const AlignmentStep& step) -> const std::optional<UnitTime>* {
        return step.answer >= 0 && a.answerTimes[step.answer] ? &a.answerTimes[step.answer] : nullptr;
    };
    QList<std::optional<qint64>> nextStart(n);
    std::optional<qint64> start;
    for (qsizetype i = n - 1; i >= 0; --i) {
        nextStart[i] = start;
        if (const auto* time = timeOf(a.steps[i])) start = (*time)->startMs;
    }
    std::optional<qint64> end;
    for (qsizetype i = 0; i < n; ++i) {
        if (a.steps[i].op == AlignmentOp::Omission) {
            if (end && nextStart[i])
                points[i] = std::midpoint(std::min(*end, *nextStart[i]), std::max(*end, *nextStart[i]));
            else
                points[i] = end ? end : nextStart[i];
        }
        if (const auto* time = timeOf(a.steps[i])) end = (*time)->endMs;
    }
    return points;
}

std::optional<TimeSpan> readingSpan(const UnitAlignment& a)
{
    std::optional<TimeSpan> span;
    for (const std::optional<UnitTime>& time : a.answerTimes) {
        if (!time) continue;
        if (!span)
            span = TimeSpan{time->startMs, time->endMs};
        else
            span = TimeSpan{std::min(span->startMs, time->startMs), std::max(span->endMs, time->endMs)};
    }
    return span;
}

} // namespace vx
