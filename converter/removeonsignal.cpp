#include "removeonsignal.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace vx::converter {
namespace {

const int endingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

char notedPath[PATH_MAX];
volatile std::sig_atomic_t noted = 0;

sigset_t endingSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : endingSignals)
        sigaddset(&set, signal);
    return set;
}

extern "C" void removeNotedFile(int signal)
{
    if (noted) unlink(notedPath);
    // SA_RESETHAND has put the default action back. Raised, the signal waits (it is
    // blocked while the handler runs) and ends the program as it would have once the
    // handler returns; a crash returns to the faulting instruction and ends there.
    if (signal != SIGSEGV && signal != SIGBUS && signal != SIGFPE && signal != SIGILL) raise(signal);
}

void installHandlers()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action = {};
    action.sa_handler = removeNotedFile;
    // A second ending signal (a starter's SIGTERM, then the parent-death one) waits until
    // the file is gone: arriving mid-handler it would end the program before the removal.
    action.sa_flags = SA_RESETHAND;
    action.sa_mask = endingSignalSet();
    for (int signal : endingSignals) {
        struct sigaction previous = {};
        // A signal the caller chose to ignore (nohup, a parent's SIG_IGN) stays ignored.
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

} // namespace

SignalsHeldOff::SignalsHeldOff()
{
    const sigset_t set = endingSignalSet();
    sigprocmask(SIG_BLOCK, &set, &saved_);
}

SignalsHeldOff::~SignalsHeldOff()
{
    sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

void removeOnSignal(const std::string& path)
{
    installHandlers();
    noted = 0;
    if (path.size() >= sizeof notedPath) return;
    std::memcpy(notedPath, path.c_str(), path.size() + 1);
    noted = 1;
}

void keepOnSignal()
{
    noted = 0;
}

} // namespace vx::converter
