#pragma once
// The scoring rule: a bag comparison of the units of a reference transcript and an
// answer transcript. Order does not count, only how often each unit occurs on each
// side; matching is exact and case-sensitive. Text is handled as UTF-16 code units.
//
// Plain computation on plain values, any thread; time proportional to the number
// of units on both sides.

#include "scoreresult.h"

#include <QStringList>

namespace vx {

// The separators ",.;!? -/\，。；！？“”‘’": they end words and never become units.
bool isScoreSeparator(QChar c);

// Splits lines into units. Word mode: runs of non-separators within one line.
// Character mode: every code unit that is neither a separator nor U+0000.
QStringList segmentUnits(const QStringList& lines, bool wordMode);

// The units the comparison counts: the lines brought to Unicode's composed form (NFC),
// then segmented.
QStringList comparedUnits(const QStringList& lines, bool wordMode);

// Compares the reference `txt1` with the answer `txt2`; `ifeng` selects word mode
// (English and German) over character mode (Chinese).
ScoreResult comparetranscripts(const QStringList& txt1, const QStringList& txt2, bool ifeng);

// The rest of a result from its units and their matched flags, by the comparison's
// rule: the counts (M counted on the reference side, which the flags must keep equal to
// the answer side's), the missing and extra texts, the percentages, the score text
// (its score line marked "（已核对）" when teacherChecked) and the analysis lines.
void finishScore(ScoreResult& result);

} // namespace vx
