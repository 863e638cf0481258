#pragma once
// A level word: the left peak in the low 16 bits, the right peak in the high 16 bits,
// each 0 (silence) to 32768 (full scale). The word with all bits set marks the end of
// the data; both of its levels then count as -1, below every threshold.

#include <cstdint>

namespace vx {

inline constexpr std::uint32_t levelEndOfData = 0xFFFFFFFFu;

struct ChannelLevels
{
    int left = 0;
    int right = 0;
};

inline ChannelLevels splitLevelWord(std::uint32_t word)
{
    if (word == levelEndOfData)
        return {-1, -1};
    return {int(word & 0xFFFFu), int(word >> 16)};
}

} // namespace vx
