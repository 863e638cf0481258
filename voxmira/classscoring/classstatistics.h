#pragma once
// The figures of a class as a whole, over the answers that have a score: how many,
// mean, median, lowest and highest, and how many fall in each band of 10 points; the
// same for the reading rate of those that have one.

#include "scorereport.h"

#include <QList>
#include <QString>
#include <array>

namespace vx {

struct ClassStatistics
{
    qsizetype answers = 0;      // every answer named
    qsizetype scored = 0;       // with a score
    qsizetype withoutScore = 0; // read, but without units on a side
    qsizetype failed = 0;       // not read or not transcribed
    // Over the scored answers; 0 when there is none.
    double mean = 0;
    double median = 0; // the mean of the middle two for an even count
    int lowest = 0;
    int highest = 0;
    std::array<int, 10> bands{}; // scores 0–9, 10–19, …, 80–89 and 90–100
    // The reading rate (words correct per minute, readingrate.h) over the scored
    // answers that have one; 0 when none has.
    qsizetype rated = 0;
    double rateMean = 0, rateMedian = 0, rateLowest = 0, rateHighest = 0;
};

ClassStatistics classStatistics(const QList<ScoredAnswer>& answers);

// A percentage as a teacher reads it: "75%", or with one decimal, "72.4%".
QString percentText(double value);

// "评分完成：30 份答卷，28 份有得分，1 份无得分，1 份失败" (the parts that are not zero).
QString countsLine(const ClassStatistics& statistics);

// "全班 28 份得分：平均 72.4%，中位数 75%，最低 40%，最高 98%", or "全班没有得分。"
QString summaryLine(const ClassStatistics& statistics);

// "每分钟读对词数（25 份有时间）：平均 98.4，中位数 101.0，最低 52.3，最高 140.0" (rateText),
// or empty when no answer has a reading rate.
QString readingRateLine(const ClassStatistics& statistics);

} // namespace vx
