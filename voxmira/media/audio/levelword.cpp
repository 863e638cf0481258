#include "levelword.h"

#include <algorithm>

namespace vx::audio {

std::uint32_t levelWord(const std::int16_t* samples, std::int64_t frames, int channels)
{
    // The largest and the smallest sample of each channel; the peak is the larger of the
    // one and minus the other (-32768 gives 32768). Kept in 16 lanes over blocks of 16
    // samples, which the compiler turns into vector instructions: in stereo the even
    // lanes hold left samples, the odd lanes right ones.
    constexpr int kLanes = 16;
    std::int16_t highest[kLanes] = {};
    std::int16_t lowest[kLanes] = {};
    const std::int64_t count = frames * channels;
    std::int64_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        const std::int16_t* block = samples + i;
        for (int lane = 0; lane < kLanes; ++lane) {
            const std::int16_t sample = block[lane];
            highest[lane] = sample > highest[lane] ? sample : highest[lane];
            lowest[lane] = sample < lowest[lane] ? sample : lowest[lane];
        }
    }
    int peak[2] = {0, 0}; // left and right; a mono stretch in the left
    auto take = [&](std::int64_t index, int high, int low) {
        const int channel = channels == 2 ? static_cast<int>(index & 1) : 0;
        peak[channel] = std::max({peak[channel], high, -low});
    };
    for (int lane = 0; lane < kLanes; ++lane)
        take(lane, highest[lane], lowest[lane]);
    for (; i < count; ++i)
        take(i, samples[i], samples[i]);
    const int right = channels == 2 ? peak[1] : peak[0];
    return static_cast<std::uint32_t>(peak[0]) | (static_cast<std::uint32_t>(right) << 16);
}

} // namespace vx::audio
