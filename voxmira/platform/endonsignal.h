#pragma once
// Programs this process started without waiting (startProgram) do not outlive it when
// a signal ends it: once endStartedProgramsOnSignal() has run, SIGTERM, SIGINT and
// SIGHUP first send SIGTERM to every started program still running, then end this
// process by the same signal, as it would have ended without the handler.
//
// The bookkeeping is a fixed table of process identifiers, safe to touch from a signal
// handler and from any thread; startProgram and its reaper keep it.

#include <sys/types.h>

namespace vx {

void endStartedProgramsOnSignal();

namespace startedprograms {
// Called by startProgram for a program it started, and by its reaper before the
// process identifier is released.
void noteStarted(pid_t pid);
void noteEnded(pid_t pid);
} // namespace startedprograms

} // namespace vx
