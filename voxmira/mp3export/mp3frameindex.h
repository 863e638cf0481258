#pragma once
// The audio frames of one whole walk of a source from its first byte, found once, so
// that an export with many kept stretches reads the source's headers once instead of
// walking it from the beginning for every stretch.
//
// copyRange(s, d, start, length) writes the same bytes, returns the same walked time
// and throws in the same cases as CopyMp3Range(s, d, start, length) with the source
// placed at 0: the walk and its running time are those of ReadMp3Frame, step by step.
// Valid while the source's bytes do not change (the export holds it locked).

#include "bytestream.h"

#include <cstdint>
#include <vector>

namespace vx::mp3 {

// A damaged tag the walk passed (see ReadMp3Frame): where, and how many bytes.
struct WalkDamage
{
    double atMs = 0;           // running time where it stands
    std::int64_t position = 0; // its first byte
    std::int64_t skipped = 0;  // bytes passed up to the next frame (or the end)
};

struct CopiedRange
{
    std::int32_t walkedMs = 0; // what CopyMp3Range returns
    double copiedMs = 0;       // duration of the frames copied
};

class Mp3FrameIndex
{
public:
    // Walks the whole source from position 0 without copying; throws StreamError.
    explicit Mp3FrameIndex(ByteSource& source);

    CopiedRange copyRange(ByteSource& source, ByteSink& destination, std::int32_t startMs,
                          std::int32_t lengthMs) const;

    std::size_t frameCount() const { return frames_.size(); }
    // The damaged tags of the walk, in order.
    const std::vector<WalkDamage>& damage() const { return damage_; }
    // Running time after the last frame.
    double totalMs() const { return runningMs_.back(); }

private:
    struct Frame
    {
        std::int64_t position;
        std::int32_t length;
        double durationMs;
    };
    std::vector<Frame> frames_;
    // Running time at each frame's first byte, then the total: frameCount() + 1 values.
    std::vector<double> runningMs_;
    std::vector<WalkDamage> damage_;
};

} // namespace vx::mp3
