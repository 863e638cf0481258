#include "endonsignal.h"

#include <atomic>
#include <csignal>

namespace vx {
namespace {

// More programs than this running at once are not ended on a signal; the speech cores
// also end by themselves when their parent dies.
constexpr int kTracked = 128;
std::atomic<pid_t> running[kTracked];

extern "C" void endStartedThenDie(int signal)
{
    for (std::atomic<pid_t>& slot : running)
        if (const pid_t pid = slot.load(); pid > 0) kill(pid, SIGTERM);
    // The handler was reset to the default on entry (SA_RESETHAND); the signal, blocked
    // while the handler runs, ends the process once it returns.
    raise(signal);
}

} // namespace

void endStartedProgramsOnSignal()
{
    struct sigaction action = {};
    action.sa_handler = endStartedThenDie;
    action.sa_flags = SA_RESETHAND;
    sigfillset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

namespace startedprograms {

void noteStarted(pid_t pid)
{
    for (std::atomic<pid_t>& slot : running) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid)) return;
    }
}

void noteEnded(pid_t pid)
{
    for (std::atomic<pid_t>& slot : running) {
        pid_t expected = pid;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

} // namespace startedprograms
} // namespace vx
