#pragma once
// The comparison's result with a teacher's corrections (corrections.h) applied to its
// flags, then counted again by the comparison's own rule (finishScore): the score,
// fluency and conformity, the counts, the missing and extra texts, the units' flags.
//
// The comparison's matches of each text are first moved onto the units the alignment
// matches (the view's), as many of each text as before, so that a verdict is about the
// word the teacher sees. A reference unit counted as read correctly becomes matched, and so does the answer
// unit the alignment set against it when that is a substitution not matched elsewhere;
// otherwise (an omission: the recogniser heard nothing of it) the answer gains the unit,
// matched, where the alignment puts it, so the answer side has as many matches as the
// reference side and the fluency stays within 100. A reference unit counted as not read
// correctly loses its match, and so does the answer unit it was matched with: its
// match in the alignment, else the last matched answer unit of the same text. A verdict
// that agrees with the recogniser's changes nothing but the mark.
//
// A correction whose index is past the reference's units or whose unit is another one
// there does not apply. Plain computation, any thread.

#include "corrections.h"
#include "scoreresult.h"
#include "transcriptalignment.h"

namespace vx {

// The corrections that fit these reference units.
Corrections usableCorrections(const Corrections& corrections, const QStringList& referenceUnits);

// `recognised` (comparetranscripts of the same texts as `alignment`) with the usable
// corrections applied, and teacherChecked when there is one.
ScoreResult correctedResult(const ScoreResult& recognised, const UnitAlignment& alignment,
                            const Corrections& corrections);

} // namespace vx
