#pragma once
// vxscore --merge: reads the share files, puts them together (sharemerge.h) and writes
// the class's outputs as one run over all answers would. Refused shares write nothing.

#include "classoutputs.h"

#include <QStringList>

namespace vx {

// `language`: --lang as given, empty when not; it must then be the shares' language.
// Returns the exit status: 0 when the outputs are written, 1 when not.
int runMerge(const QStringList& shareFiles, const ClassOutputs& outputs, const QString& language);

} // namespace vx
