#pragma once
// The 20 ms windows a decoding stream is measured in (BASS_ChannelGetLevel). Window w
// holds frames [w x rate / 50, (w + 1) x rate / 50) of the decoded form, counted from the
// start of the data, so a rate that is not a multiple of 50 still gives windows that
// never drift.

#include "decoder.h"

#include <cstdint>
#include <vector>

namespace vx::audio {

inline constexpr int kLevelWindowsPerSecond = 50;

// First frame of window `window` at `rate`.
inline std::int64_t levelWindowStart(std::int64_t window, int rate)
{
    return window * rate / kLevelWindowsPerSecond;
}

// Reads a decoder window by window. The decoder may be moved between calls; each call
// reads from where it stands.
class LevelWindowReader
{
public:
    explicit LevelWindowReader(decoding::Decoder& decoder) : decoder_(decoder) {}

    // Level word of the rest of the window the decoder stands in, read to its end;
    // BASS_LEVEL_END when no frame was left.
    std::uint32_t next();

    // The decoder ran out of data in the last next() or skipTo().
    bool ended() const { return ended_; }

    // Reads and drops frames up to `frame`; false when the data ends before it.
    bool skipTo(std::int64_t frame);

private:
    // Reads up to `frames` frames into the buffer; 0 at the end of the data.
    std::int64_t read(std::int64_t frames);

    decoding::Decoder& decoder_;
    std::vector<std::int16_t> pcm_;
    bool ended_ = false;
};

} // namespace vx::audio
