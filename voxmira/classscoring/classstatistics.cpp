#include "classstatistics.h"

#include "readingrate.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace vx {
namespace {

// The mean of the middle two for an even count; `values` sorted and not empty.
template <typename T> double median(const QList<T>& values)
{
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? double(values[middle]) : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace

ClassStatistics classStatistics(const QList<ScoredAnswer>& answers)
{
    ClassStatistics s;
    s.answers = answers.size();
    QList<int> scores;
    QList<double> rates;
    for (const ScoredAnswer& a : answers) {
        if (!a.error.isEmpty()) {
            ++s.failed;
        } else if (!a.result.hasScore) {
            ++s.withoutScore;
        } else {
            scores.append(a.result.score);
            if (const std::optional<double> rate = wordsCorrectPerMinute(a)) rates.append(*rate);
        }
    }
    s.rated = rates.size();
    if (!rates.isEmpty()) {
        std::sort(rates.begin(), rates.end());
        s.rateLowest = rates.front();
        s.rateHighest = rates.back();
        s.rateMean = std::accumulate(rates.begin(), rates.end(), 0.0) / double(rates.size());
        s.rateMedian = median(rates);
    }
    s.scored = scores.size();
    if (scores.isEmpty()) return s;
    std::sort(scores.begin(), scores.end());
    s.lowest = scores.front();
    s.highest = scores.back();
    s.mean = std::accumulate(scores.begin(), scores.end(), 0.0) / double(scores.size());
    s.median = median(scores);
    for (int score : scores)
        ++s.bands[size_t(std::clamp(score / 10, 0, 9))];
    return s;
}

QString percentText(double value)
{
    const double rounded = std::round(value * 10) / 10;
    return (rounded == std::floor(rounded) ? QString::number(qint64(rounded))
                                           : QString::number(rounded, 'f', 1)) +
           QChar('%');
}

QString countsLine(const ClassStatistics& s)
{
    QStringList parts = {QStringLiteral("%1 份有得分").arg(s.scored)};
    if (s.withoutScore > 0) parts.append(QStringLiteral("%1 份无得分").arg(s.withoutScore));
    if (s.failed > 0) parts.append(QStringLiteral("%1 份失败").arg(s.failed));
    return QStringLiteral("评分完成：%1 份答卷，").arg(s.answers) + parts.join(QStringLiteral("，"));
}

QString summaryLine(const ClassStatistics& s)
{
    if (s.scored == 0) return QStringLiteral("全班没有得分。");
    return QStringLiteral("全班 %1 份得分：平均 %2，中位数 %3，最低 %4，最高 %5")
        .arg(s.scored)
        .arg(percentText(s.mean), percentText(s.median), percentText(s.lowest), percentText(s.highest));
}

} // namespace vx

namespace vx {

QString readingRateLine(const ClassStatistics& s)
{
    if (s.rated == 0) return {};
    auto rate = [](double value) { return rateText(value); };
    return QStringLiteral("每分钟读对词数（%1 份有时间）：平均 %2，中位数 %3，最低 %4，最高 %5")
        .arg(s.rated)
        .arg(rate(s.rateMean), rate(s.rateMedian), rate(s.rateLowest), rate(s.rateHighest));
}

} // namespace vx
