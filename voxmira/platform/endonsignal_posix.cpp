#include "endonsignal.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace vx {
namespace {

// More programs than this running at once are not ended on a signal; the speech cores
// and the converter also end by themselves when their parent dies.
constexpr int kTracked = 128;
std::atomic<pid_t> running[kTracked];

// Paths to remove: a slot is taken (Writing) before its path is copied and is read
// by the handler only once Noted.
enum SlotState : int
{
    Free,
    Writing,
    NotedFile,
    NotedFolder
};
constexpr int kPaths = 128;
struct PathSlot
{
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};
PathSlot paths[kPaths];

void removeNoted(int kind)
{
    for (PathSlot& slot : paths) {
        if (slot.state.load() != kind) continue;
        if (kind == NotedFile)
            unlink(slot.path);
        else
            rmdir(slot.path);
    }
}

extern "C" void endStartedThenDie(int signal)
{
    for (std::atomic<pid_t>& slot : running)
        if (const pid_t pid = slot.load(); pid > 0) kill(pid, SIGTERM);
    removeNoted(NotedFile);
    removeNoted(NotedFolder);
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

namespace removedonsignal {

int note(const QByteArray& path, bool folder)
{
    if (path.isEmpty() || path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kPaths; ++i) {
        int free = Free;
        if (!paths[i].state.compare_exchange_strong(free, Writing)) continue;
        std::memcpy(paths[i].path, path.constData(), size_t(path.size()) + 1);
        paths[i].state.store(folder ? NotedFolder : NotedFile);
        return i;
    }
    return -1;
}

void forget(int note)
{
    if (note >= 0 && note < kPaths) paths[note].state.store(Free);
}

} // namespace removedonsignal
} // namespace vx
