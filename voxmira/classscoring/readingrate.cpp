#include "readingrate.h"

#include "answertimes.h"

#include <cmath>

namespace vx {

std::optional<qint64> readingMs(const ScoredAnswer& answer)
{
    if (!answer.error.isEmpty()) return std::nullopt;
    const std::optional<TimeSpan> span = readingSpan(answer.alignment);
    if (!span) return std::nullopt;
    return span->endMs - span->startMs;
}

std::optional<double> wordsCorrectPerMinute(const ScoredAnswer& answer)
{
    const std::optional<qint64> ms = readingMs(answer);
    if (!ms || *ms <= 0) return std::nullopt;
    return std::round(double(answer.result.matched) * 600000.0 / double(*ms)) / 10;
}

QString rateText(double wcpm)
{
    return QString::number(wcpm, 'f', 1);
}

} // namespace vx
