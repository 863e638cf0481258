/*
 * Reduces a block of samples to its peak levels, left in the low 16 bits and right in the high; an
 * empty block gives 0.
 */
#include "levelword.h"

#include <cstdlib>

namespace vx::audio {

std::uint32_t levelWord(const std::int16_t* samples, std::int64_t frames, int channels)
{
    int left = 0, right = 0;
    if (channels == 2) {
        for (std::int64_t i = 0; i < frames; ++i) {
            // Widened to int first, so -32768 becomes 32768, which still fits 16 unsigned bits.
            int l = std::abs(static_cast<int>(samples[2 * i]));
            int r = std::abs(static_cast<int>(samples[2 * i + 1]));
            left = l > left ? l : left;
            right = r > right ? r : right;
        }
    } else {
        for (std::int64_t i = 0; i < frames; ++i) {
            int m = std::abs(static_cast<int>(samples[i]));
            left = m > left ? m : left;
        }
        right = left;
    }
    return static_cast<std::uint32_t>(left) | (static_cast<std::uint32_t>(right) << 16);
}

} // namespace vx::audio
