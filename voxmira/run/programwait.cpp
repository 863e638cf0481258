/*
 * Waits for started programs by polling their recorded exit codes and ends those that overstay.
 * waitForProgram alternates the caller's two callbacks against a steady-clock deadline, then
 * either calls endProgram or collects the code through exitCodeSoon.
 */
#include "programwait.h"

#include "decoder.h"
#include "nativepath.h"
#include "processcontrol.h"

#include <QFile>

#include <csignal>
#include <thread>

namespace vx {

using namespace std::chrono;

namespace {

// The reaper records the exit code right after the process disappears.
std::optional<int> exitCodeSoon(pid_t pid)
{
    const auto giveUp = steady_clock::now() + seconds(1);
    for (;;) {
        if (const std::optional<int> code = startedProgramExitCode(pid)) return code;
        if (steady_clock::now() >= giveUp) return std::nullopt;
        std::this_thread::sleep_for(milliseconds(2));
    }
}

} // namespace

ProgramEnd waitForProgram(pid_t pid, milliseconds limit, const std::function<bool()>& running,
                          const std::function<void()>& idle)
{
    const auto deadline = steady_clock::now() + limit;
    do {
        idle();
        // Tested before running(), so a program that ends during an idle() that outlasts the limit
        // still counts as timed out.
        if (steady_clock::now() >= deadline) {
            endProgram(pid);
            return {true, std::nullopt};
        }
    } while (running());
    return {false, pid > 0 ? exitCodeSoon(pid) : std::nullopt};
}

bool startedProgramRunning(pid_t pid)
{
    return pid > 0 && !startedProgramExitCode(pid).has_value();
}

void endProgram(pid_t pid, milliseconds grace)
{
    // Checked before each signal: a reaped pid may belong to another process, and kill with 0 or a
    // negative pid would address a process group.
    if (!startedProgramRunning(pid)) return;
    kill(pid, SIGTERM);
    const auto giveUp = steady_clock::now() + grace;
    while (startedProgramRunning(pid) && steady_clock::now() < giveUp)
        std::this_thread::sleep_for(milliseconds(10));
    if (startedProgramRunning(pid)) kill(pid, SIGKILL);
    // Gives the reaper up to a second to record the end; the code itself is not needed.
    exitCodeSoon(pid);
}

milliseconds TranscriptionLimits::converterLimit(qint64 inputBytes) const
{
    // By default 10 MiB gives 60 + 11 = 71 seconds; an empty or negative size gives 61.
    return converterBase + converterPerMegabyte * (std::max<qint64>(inputBytes, 0) / (1024 * 1024) + 1);
}

milliseconds TranscriptionLimits::coreLimit(double audioSeconds) const
{
    // By default 90 seconds of audio give 60 + 270 = 330 seconds.
    return coreBase + milliseconds(qint64(std::max(audioSeconds, 0.0) * corePerAudioSecond * 1000));
}

double soundFileSeconds(const QString& path)
{
    try {
        // Seekable, so an MP3's length is counted rather than estimated.
        const auto decoder = decoding::openDecoder(nativeFromPath(path).toStdString(), {.seekable = true});
        return double(decoder->lengthFrames()) / decoder->rate();
    } catch (const decoding::DecodeError&) {
        return 0;
    }
}

} // namespace vx
