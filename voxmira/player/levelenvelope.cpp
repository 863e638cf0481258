#include "levelenvelope.h"

#include <algorithm>

namespace vx {

std::int64_t windowOfByte(std::uint64_t p, double bytesPerSecond)
{
    if (!(bytesPerSecond > 0)) return 0;
    return static_cast<std::int64_t>(static_cast<double>(p) * kWindowsPerSecond / bytesPerSecond);
}

std::int64_t firstByteOfWindow(std::int64_t w, double bytesPerSecond)
{
    return static_cast<std::int64_t>(static_cast<double>(w) * bytesPerSecond / kWindowsPerSecond);
}

double envelopeShare(std::int32_t n, std::uint64_t playbackBytes, double bytesPerSecond)
{
    if (playbackBytes == 0 || !(bytesPerSecond > 0)) return 1;
    const double covered = static_cast<double>(n) * bytesPerSecond / kWindowsPerSecond;
    return std::min(1.0, covered / static_cast<double>(playbackBytes));
}

QString durationText(std::int32_t n)
{
    // For n = 6251, 6251 / 3000 is 2 and 6251 / 50 = 125, mod 60, is 5: "2:5".
    return QStringLiteral("时长：%1:%2").arg(n / 3000).arg((n / kWindowsPerSecond) % 60);
}

} // namespace vx
