#include "endwithstarter.h"

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

namespace vx {

pid_t starterFromEnvironment()
{
    const char* text = std::getenv(starterVariable);
    if (!text || !*text) return -1;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 ? pid_t(value) : -1;
}

void endWithStarter()
{
    const pid_t starter = starterFromEnvironment();
    const pid_t expected = starter > 0 ? starter : getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != expected) std::raise(SIGTERM);
}

} // namespace vx
