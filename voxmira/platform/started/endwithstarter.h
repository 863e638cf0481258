#pragma once
// A program Voxmira starts (the converter, the speech core) works for its starter alone:
// it gets SIGTERM when the starter ends, and ends at once when the starter had already
// gone by the time the program could ask for that.
//
// The kernel's parent-death signal covers a starter that ends later; one that ended
// between the start and the request (a starter killed while the program was still
// loading) left it with another parent, which the program can only tell from its
// starter's own process number: startProgram hands that on in the environment.
// Plain C++, no Qt.

#include <sys/types.h>

namespace vx {

// The environment variable startProgram sets for the programs it starts.
constexpr const char* starterVariable = "VOXMIRA_STARTER_PID";

// The process number of the starter; -1 where the variable is missing or no number.
pid_t starterFromEnvironment();

// Asks for SIGTERM when the starter ends, and raises it at once when the starter is no
// longer the parent (without the variable: when the parent changed while asking).
void endWithStarter();

} // namespace vx
