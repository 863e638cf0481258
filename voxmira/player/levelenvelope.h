#pragma once
// The level envelope of a recording and the arithmetic every part of the player shares:
// one level word per 20 ms window, N = whole seconds x 50 + 1 words, and the mapping
// between playback byte positions and windows, proportional over the whole stream.

#include <QString>
#include <cstdint>

namespace vx {

// Low 16 bits the left peak, high 16 bits the right peak, 0..32768.
using LevelWord = std::uint32_t;

// The word that stands for "no data left"; both of its halves count as -1.
inline constexpr LevelWord kEndOfDataWord = 0xFFFFFFFF;

inline int leftLevel(LevelWord w)
{
    return w == kEndOfDataWord ? -1 : static_cast<int>(w & 0xFFFF);
}
inline int rightLevel(LevelWord w)
{
    return w == kEndOfDataWord ? -1 : static_cast<int>(w >> 16);
}

inline constexpr int kWindowsPerSecond = 50;

// N for a recording of `seconds` whole seconds.
inline std::int32_t envelopeCount(std::int32_t seconds)
{
    return seconds * kWindowsPerSecond + 1;
}

// The window of byte position `p`: Trunc(p x N / P), the product in 64 bits and the
// division in floating point. 0 when P is 0.
std::int64_t windowOfByte(std::uint32_t p, std::int32_t n, std::uint32_t playbackBytes);

// The first byte of window `w`: Trunc(w / N x P), in floating point.
std::int64_t firstByteOfWindow(std::int64_t w, std::int32_t n, std::uint32_t playbackBytes);

// "时长：m:s" for an envelope of N entries: N div 3000 minutes and (N div 50) mod 60
// seconds, plain decimals; minutes are not folded into hours.
QString durationText(std::int32_t n);

} // namespace vx
