#pragma once
// Timing for the benchmark programs: the best of several runs, as wall-clock time and
// as the process's processor time (the machine is shared; processor time is what the
// work itself costs).

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>

namespace vx::bench {

inline double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Timing
{
    double wallMs = 1e300;
    double cpuMs = 1e300;
};

inline Timing best(int repeats, const std::function<void()>& work)
{
    using Clock = std::chrono::steady_clock;
    Timing t;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        const double cpuStart = cpuMilliseconds();
        work();
        t.cpuMs = std::min(t.cpuMs, cpuMilliseconds() - cpuStart);
        t.wallMs =
            std::min(t.wallMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return t;
}

} // namespace vx::bench
