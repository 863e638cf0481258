/*
 * Converts between playback bytes and envelope windows, and formats an envelope's length.
 */
#include "levelenvelope.h"

namespace vx {

std::int64_t windowOfByte(std::uint32_t p, std::int32_t n, std::uint32_t playbackBytes)
{
    if (playbackBytes == 0) return 0;
    const std::int64_t product = static_cast<std::int64_t>(p) * n;
    return static_cast<std::int64_t>(static_cast<double>(product) / playbackBytes);
}

std::int64_t firstByteOfWindow(std::int64_t w, std::int32_t n, std::uint32_t playbackBytes)
{
    if (n == 0) return 0;
    return static_cast<std::int64_t>(static_cast<double>(w) / n * playbackBytes);
}

QString durationText(std::int32_t n)
{
    // For n = 6251, 6251 / 3000 is 2 and 6251 / 50 = 125, mod 60, is 5: "2:5".
    return QStringLiteral("时长：%1:%2").arg(n / 3000).arg((n / kWindowsPerSecond) % 60);
}

} // namespace vx
