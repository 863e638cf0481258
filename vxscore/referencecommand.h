#pragma once
// vxscore --reference-only: reads the reference once, transcribing a recording and
// keeping its transcript as a class's run would, and prints its lines on stdout, so
// the shares of a class, run side by side, only read that transcript.

#include "commandoptions.h"

namespace vx {

// Returns the exit status: 0 with the reference read, 1 when it could not be.
int runReferenceOnly(const VxscoreOptions& options);

} // namespace vx
