#pragma once
// vxscore scoring a class: the answers' transcripts (cached, or the converter and the
// core, several at once), each compared with the reference's, with progress on stderr;
// then the class's outputs (classoutputs.h), or with --shard the share's file
// (sharefile.h) for a merge. Outputs that would replace an input are refused before
// any work (outputcheck.h).

#include "commandoptions.h"

namespace vx {

// Returns the exit status: 0 when every answer was scored (a share: once its file is
// written), 1 when one could not be or an output could not be written, 2 for an
// output refused or no answer at all.
int runScore(const VxscoreOptions& options);

} // namespace vx
