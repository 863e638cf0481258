/*
 * Sums up a class's answers and words the result: classStatistics counts an answer as failed,
 * without score or scored and works out the figures from the scored ones, which countsLine and
 * summaryLine then put into sentences, with percentText for the percentages.
 */
#include "classstatistics.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace vx {

ClassStatistics classStatistics(const QList<ScoredAnswer>& answers)
{
    ClassStatistics s;
    s.answers = answers.size();
    QList<int> scores;
    for (const ScoredAnswer& a : answers) {
        if (!a.error.isEmpty())
            ++s.failed;
        else if (!a.result.hasScore)
            ++s.withoutScore;
        else
            scores.append(a.result.score);
    }
    s.scored = scores.size();
    // The figures stay 0; front() and the mean below need at least one score.
    if (scores.isEmpty()) return s;
    std::sort(scores.begin(), scores.end());
    s.lowest = scores.front();
    s.highest = scores.back();
    s.mean = std::accumulate(scores.begin(), scores.end(), 0.0) / double(scores.size());
    // For 40, 70, 80 and 98 middle is 2, and the median is (70 + 80) / 2.0 = 75.
    const qsizetype middle = scores.size() / 2;
    s.median = scores.size() % 2 ? scores[middle] : (scores[middle - 1] + scores[middle]) / 2.0;
    // A score of 100 gives 10, which the clamp puts into the last band, 9.
    for (int score : scores)
        ++s.bands[size_t(std::clamp(score / 10, 0, 9))];
    return s;
}

QString percentText(double value)
{
    // Rounded before the form is chosen, so 74.96 becomes "75%" and not "75.0%".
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
