#pragma once
// Waiting for a started outside program (the converter, the speech core) with a time
// limit, so that a program that hangs never holds a run for good.
//
// The caller says how it tells that the program still runs (the transcription steps
// look at the process they started) and what to do between two looks (handle events,
// read a socket). The exit code comes from startProgram's record.

#include <QString>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>

namespace vx {

struct ProgramEnd
{
    bool timedOut = false;       // the limit passed and the program was ended
    std::optional<int> exitCode; // nullopt when it is not known (timed out, not ours)
};

// Calls idle() and then running() until running() is false or `limit` has passed;
// at the limit the program `pid` is ended (endProgram). idle() should not return
// at once when nothing happens (it paces the loop); it is called at least once.
ProgramEnd waitForProgram(pid_t pid, std::chrono::milliseconds limit, const std::function<bool()>& running,
                          const std::function<void()>& idle);

// True while the started program `pid` has not been reaped.
bool startedProgramRunning(pid_t pid);

// Asks the program to end (SIGTERM, so it can remove what it was writing), and ends
// it (SIGKILL) when it is still there after `grace`.
void endProgram(pid_t pid, std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

// How long the converter and the speech core may take: a fixed allowance plus a part
// that grows with the input, generous enough for a loaded machine.
struct TranscriptionLimits
{
    std::chrono::milliseconds converterBase{60000};
    std::chrono::milliseconds converterPerMegabyte{1000};
    std::chrono::milliseconds coreBase{60000};
    double corePerAudioSecond = 3.0; // the core needs well under one second per second

    std::chrono::milliseconds converterLimit(qint64 inputBytes) const;
    std::chrono::milliseconds coreLimit(double audioSeconds) const;
};

// The duration of a sound file in seconds; 0 when it cannot be read.
double soundFileSeconds(const QString& path);

} // namespace vx
