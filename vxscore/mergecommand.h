#pragma once
// vxscore --merge: reads the share files, puts them together (sharemerge.h) and writes
// the class's outputs as one run over all answers would. Refused shares write nothing,
// and neither does an output that would replace a share file (outputcheck.h).

#include "commandoptions.h"

namespace vx {

// The share files are the positional arguments; --lang, when given, must be the
// shares' language. Returns the exit status: 0 when the outputs are written, 1 when
// not, 2 for an output refused.
int runMerge(const VxscoreOptions& options);

} // namespace vx
