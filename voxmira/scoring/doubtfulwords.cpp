#include "doubtfulwords.h"

#include <algorithm>

namespace vx {

double doubtfulBelowSetting(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && value >= 0 && value <= 1 ? value : defaultDoubtfulBelow;
}

bool isDoubtful(const UnitAlignment& alignment, const AlignmentStep& step, double below)
{
    if (step.answer < 0 || step.answer >= alignment.answerTimes.size()) return false;
    const std::optional<UnitTime>& time = alignment.answerTimes[step.answer];
    return time && (time->doubtful || time->confidence < below);
}

qsizetype doubtfulCount(const UnitAlignment& alignment, double below)
{
    return std::count_if(alignment.steps.cbegin(), alignment.steps.cend(),
                         [&](const AlignmentStep& step) { return isDoubtful(alignment, step, below); });
}

} // namespace vx
