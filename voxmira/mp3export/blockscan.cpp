#include "blockscan.h"

#include <algorithm>
#include <cstdint>

namespace vx::mp3 {

bool isLoudEntry(std::uint32_t levelWord, int threshold)
{
    if (levelWord == 0xFFFFFFFF) return false;
    return int(levelWord & 0xFFFF) > threshold || int(levelWord >> 16) > threshold;
}

std::vector<CopyWindow> blockScan(std::span<const std::uint32_t> envelope, int threshold,
                                  std::int32_t wholeSeconds)
{
    std::vector<CopyWindow> windows;
    const std::size_t blocks = envelope.size() / kEntriesPerBlock;
    std::int32_t start = 0; // S: where the next kept stretch begins
    std::int32_t run = 0;   // D: 2000 ms for every loud block of the open run (0: none open)
    for (std::size_t c = 0; c <= blocks; ++c) {
        const std::size_t first = c * kEntriesPerBlock;
        const std::size_t last = std::min(first + kEntriesPerBlock, envelope.size());
        int loud = 0;
        for (std::size_t i = first; i < last && loud < kLoudEntriesPerBlock; ++i)
            loud += isLoudEntry(envelope[i], threshold) ? 1 : 0;
        const std::int32_t blockStart = std::int32_t(c) * kBlockMs;
        if (loud >= kLoudEntriesPerBlock) {
            run += kBlockMs;
        } else if (run <= 0) {
            start = blockStart;
            run = 0;
        } else {
            // The run ends where this quiet block begins: its last loud block is kept.
            windows.push_back({start, blockStart - start});
            start = blockStart;
            run = 0;
        }
    }
    if (run > 0) {
        // Saturated: recordings of weeks lie outside the 32-bit milliseconds anyway.
        const std::int64_t end = std::min<std::int64_t>(1000 * std::int64_t(wholeSeconds), INT32_MAX);
        windows.push_back({start, std::int32_t(end - start)});
    }
    return windows;
}

} // namespace vx::mp3
