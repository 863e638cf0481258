#pragma once
// What goes with this process when a signal ends it. Once endStartedProgramsOnSignal()
// has run, SIGTERM, SIGINT and SIGHUP first send SIGTERM to every program still running
// that startProgram started, then remove the files and folders noted for removal, then
// end this process by the same signal, as it would have ended without the handler.
//
// The bookkeeping is fixed tables (process identifiers; paths), safe to touch from a
// signal handler and from any thread; startProgram and its reaper keep the first, the
// owners of temporary files the second.

#include <QByteArray>

#include <sys/types.h>

namespace vx {

void endStartedProgramsOnSignal();

namespace startedprograms {
// Called by startProgram for a program it started, and by its reaper before the
// process identifier is released.
void noteStarted(pid_t pid);
void noteEnded(pid_t pid);
} // namespace startedprograms

namespace removedonsignal {
// Notes a file, or a folder (removed once empty, after the files), to remove when a
// signal ends the process. Returns the note's number for forget(), or -1 when the
// table is full or the path too long (the path is then not removed).
int note(const QByteArray& path, bool folder = false);
void forget(int note);
} // namespace removedonsignal

} // namespace vx
