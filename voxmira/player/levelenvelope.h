#pragma once
// The level envelope of a recording and the arithmetic every part of the player shares:
// one level word per 20 ms window, N = whole seconds x 50 + 1 words, and the mapping
// between playback byte positions and windows. Each window stands for its own 20 ms of
// the stream: the envelope covers the recording's whole seconds (and one window), so a
// recording of 11.88 s has 0.86 s after its last window. (Spread over the whole stream
// instead, every time was stretched by length / whole seconds, and playback resumed
// after a skipped pause well into the sentence that followed it.)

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

// The window of byte position `p` in a stream of `bytesPerSecond` (its decoded form):
// Trunc(p x 50 / bytesPerSecond). 0 when bytesPerSecond is not above 0.
std::int64_t windowOfByte(std::uint64_t p, double bytesPerSecond);

// The first byte of window `w`: Trunc(w x bytesPerSecond / 50).
std::int64_t firstByteOfWindow(std::int64_t w, double bytesPerSecond);

// The share of a stream of `playbackBytes` that the N windows stand for (at most 1):
// how much of a strip drawn for the whole stream the envelope's picture takes.
double envelopeShare(std::int32_t n, std::uint64_t playbackBytes, double bytesPerSecond);

// "时长：m:s" for an envelope of N entries: N div 3000 minutes and (N div 50) mod 60
// seconds, plain decimals; minutes are not folded into hours.
QString durationText(std::int32_t n);

} // namespace vx
