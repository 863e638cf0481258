#pragma once
// Peak level words: low 16 bits the left peak, high 16 bits the right peak, each
// 0 (silence) to 32768 (full scale, the magnitude of -32768).

#include <cstdint>

namespace vx::audio {

// Peak of `frames` interleaved 16-bit frames of 1 or 2 channels; a mono stretch
// carries its peak in both halves.
std::uint32_t levelWord(const std::int16_t* samples, std::int64_t frames, int channels);

// The same, merging a word into another (the peak of both stretches).
inline std::uint32_t mergeLevelWords(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t left = (a & 0xFFFF) > (b & 0xFFFF) ? (a & 0xFFFF) : (b & 0xFFFF);
    std::uint32_t right = (a >> 16) > (b >> 16) ? (a >> 16) : (b >> 16);
    return left | (right << 16);
}

} // namespace vx::audio
