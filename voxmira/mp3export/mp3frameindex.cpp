/*
 * Walks a source once and keeps the position, length, duration and start time of each audio frame.
 * Later range copies look frames up by time and seek straight to them. The constructor must see
 * the same bytes that copyRange later reads, since only offsets are kept. Start times are
 * unrounded doubles, so fractions of a millisecond are not lost from frame to frame.
 */
#include "mp3frameindex.h"

#include "mp3datautil.h"
#include "mpegframeheader.h"

#include <algorithm>
#include <array>

namespace vx::mp3 {
namespace {

class NullSink final : public ByteSink
{
public:
    void write(const std::uint8_t*, std::size_t) override {}
};

} // namespace

Mp3FrameIndex::Mp3FrameIndex(ByteSource& source)
{
    NullSink nowhere;
    double running = 0;
    source.setPosition(0);
    while (source.position() < source.size() - 4) {
        const std::int64_t position = source.position();
        const Mp3Step step = ReadMp3Frame(source, nowhere, false);
        if (step.kind == StepKind::DamagedTag) damage_.push_back({running, position, step.skipped});
        // Other steps advance the source but add no time, so the running time counts audio frames
        // alone.
        if (step.kind != StepKind::AudioFrame) continue;
        frames_.push_back({position, step.length, step.durationMs});
        runningMs_.push_back(running);
        running += step.durationMs;
    }
    // The extra entry lets copyRange read a walked time even when the range runs past the last
    // frame.
    runningMs_.push_back(running);
}

CopiedRange Mp3FrameIndex::copyRange(ByteSource& source, ByteSink& destination, std::int32_t startMs,
                                     std::int32_t lengthMs) const
{
    // The walk stops before the first step whose running time reaches the end, so the
    // frames walked are those that begin before it, and the frames copied those among
    // them that begin after the start.
    const double end = double(startMs) + double(lengthMs);
    const auto frameStarts = runningMs_.begin();
    const auto framesEnd = frameStarts + std::ptrdiff_t(frames_.size());
    // A frame starting exactly at startMs is left out. With starts 0, 24, 48, 72, startMs 24 and
    // lengthMs 48, only the frame at 48 is copied, and the walked time is 72.
    const auto firstCopied = std::upper_bound(frameStarts, framesEnd, double(startMs));
    const auto firstUnwalked = std::lower_bound(frameStarts, framesEnd, end);

    CopiedRange result;
    std::array<std::uint8_t, kMaxFrameLength> bytes;
    // The comparison is "<" because a zero or negative length can put firstUnwalked before
    // firstCopied; nothing is copied then.
    for (auto at = firstCopied; at < firstUnwalked; ++at) {
        const Frame& frame = frames_[std::size_t(at - frameStarts)];
        source.setPosition(frame.position);
        source.readExact(bytes.data(), std::size_t(frame.length));
        destination.write(bytes.data(), std::size_t(frame.length));
        result.copiedMs += frame.durationMs;
    }
    result.walkedMs = walkedMilliseconds(runningMs_[std::size_t(firstUnwalked - frameStarts)]);
    return result;
}

} // namespace vx::mp3
