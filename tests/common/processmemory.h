#pragma once
// The resident memory of the test's own process, for tests that bound what a
// stream of input may cost.

#include <QFile>

namespace vx::test {

// Under the sanitizers the allocator keeps what is freed for a while (to catch its later
// use) and adds its own, so the process's memory tells nothing of the program's.
#ifdef VX_SANITIZED
inline constexpr bool memoryFiguresMeaningful = false;
#else
inline constexpr bool memoryFiguresMeaningful = true;
#endif

// Resident set size in MB; -1 where /proc cannot be read.
inline double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

} // namespace vx::test
