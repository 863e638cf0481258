#pragma once
// How fast an answer was read, where its recording's word record gives the times:
// the reading time from the first timed unit's start to the last one's end, and the
// words correct per minute (WCPM), the measure of oral reading fluency: the units the
// comparison matched (`matched`, M) per minute of that time. Both are absent for a
// text answer, an answer without times and a failed one.

#include "scorereport.h"

#include <optional>

namespace vx {

std::optional<qint64> readingMs(const ScoredAnswer& answer);

// Rounded to one decimal; absent too when the reading time is 0.
std::optional<double> wordsCorrectPerMinute(const ScoredAnswer& answer);

// The rate as written everywhere: one decimal, "112.5", "90.0".
QString rateText(double wcpm);

} // namespace vx
