#pragma once
// Removes one file when the program ends by a signal it can see: asked to stop
// (SIGTERM, SIGINT, SIGHUP, SIGQUIT) or crashing (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT). The program then ends as that signal would have ended it. SIGKILL cannot
// be seen and leaves the file.
//
// Notes are kept in a fixed buffer the signal handler reads; one file at a time.

#include <csignal>
#include <string>

namespace vx::converter {

// Holds off the signals above for its lifetime, so that making a file and noting it,
// or moving it into place and forgetting it, happen as one step for them.
class SignalsHeldOff
{
public:
    SignalsHeldOff();
    ~SignalsHeldOff();
    SignalsHeldOff(const SignalsHeldOff&) = delete;
    SignalsHeldOff& operator=(const SignalsHeldOff&) = delete;

private:
    sigset_t saved_;
};

// Notes the file to remove (a path longer than PATH_MAX, which no file has, is not noted).
void removeOnSignal(const std::string& path);

// The noted file is no longer removed.
void keepOnSignal();

} // namespace vx::converter
