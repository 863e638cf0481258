// Fuzz target for the frame walker and the block scan: any bytes as a source in memory.
//  - a step-by-step walk: every step consumes at least one byte (an audio frame exactly
//    its length, a non-frame group four bytes) and copies exactly what it passes over;
//  - CopyMp3Range over windows taken from the first bytes and over the whole file,
//    against the frame index, which must write the same bytes and walked time and fail
//    in the same cases;
//  - the block scan over the same bytes read as level words: windows in time order,
//    apart from one another, each at least one block long.
// A broken rule aborts, so the fuzzer reports it like a crash.

#include "blockscan.h"
#include "mp3datautil.h"
#include "mp3frameindex.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

using namespace vx::mp3;

namespace {

void require(bool rule)
{
    if (!rule) std::abort();
}

void walkStepByStep(const std::vector<std::uint8_t>& data)
{
    MemoryStream source(data), copy;
    while (source.position() < source.size() - 4) {
        const std::int64_t before = source.position();
        const std::int64_t copiedBefore = copy.size();
        Mp3Step step;
        try {
            step = ReadMp3Frame(source, copy, true);
        } catch (const StreamError&) {
            // Only a frame cut short by the end may fail, and it copies nothing.
            require(copy.size() == copiedBefore);
            return;
        }
        const std::int64_t after = source.position();
        require(after > before);
        switch (step.kind) {
        case StepKind::AudioFrame:
            require(step.length >= 24 && step.durationMs > 0 && after - before == step.length);
            require(copy.size() - copiedBefore == step.length);
            require(std::memcmp(copy.bytes().data() + copiedBefore, data.data() + before,
                                std::size_t(step.length)) == 0);
            break;
        case StepKind::NonFrame:
            require(after - before == 4);
            [[fallthrough]];
        case StepKind::Id3Tag:
        case StepKind::XingFrame:
            require(step.length == 0 && step.durationMs == 0 && copy.size() == copiedBefore);
            break;
        case StepKind::DamagedTag:
            // Its size ran past the end: the walk goes on at the next frame, or stops.
            require(step.length == 0 && step.durationMs == 0 && copy.size() == copiedBefore);
            require(after - before == step.skipped && after <= source.size());
            break;
        }
    }
}

struct Outcome
{
    std::optional<std::int32_t> walked; // empty when the copy failed
    std::vector<std::uint8_t> bytes;
};

void compareWithIndex(const std::vector<std::uint8_t>& data, std::int32_t start, std::int32_t length)
{
    Outcome walkedFromStart, indexed;
    {
        MemoryStream source(data), output;
        try {
            walkedFromStart.walked = CopyMp3Range(source, output, start, length);
        } catch (const StreamError&) {
        }
        walkedFromStart.bytes = output.bytes();
    }
    {
        MemoryStream source(data), output;
        try {
            const Mp3FrameIndex index(source);
            indexed.walked = index.copyRange(source, output, start, length).walkedMs;
        } catch (const StreamError&) {
        }
        indexed.bytes = output.bytes();
    }
    require(walkedFromStart.walked == indexed.walked);
    if (walkedFromStart.walked) require(walkedFromStart.bytes == indexed.bytes);
}

void scanAsEnvelope(const std::uint8_t* data, std::size_t size)
{
    const std::size_t words = size / 4;
    if (words == 0) return;
    const std::int32_t seconds = std::int32_t((words - 1) / 50);
    std::vector<std::uint32_t> envelope(std::size_t(seconds) * 50 + 1);
    std::memcpy(envelope.data(), data, envelope.size() * 4);
    const int threshold = int(data[0]) * 64; // 0..16320
    const std::vector<CopyWindow> windows = blockScan(envelope, threshold, seconds);
    std::int64_t end = 0;
    for (const CopyWindow& w : windows) {
        require(w.startMs >= end && w.startMs % kBlockMs == 0);
        require(w.lengthMs >= 1000 && w.startMs + w.lengthMs <= 1000 * std::int64_t(seconds));
        end = std::int64_t(w.startMs) + w.lengthMs;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    walkStepByStep(bytes);

    // Windows from the first bytes (the file keeps them), and the whole walk.
    auto number = [&](std::size_t at) {
        return at + 2 <= size ? std::int32_t(std::int16_t(data[at] | data[at + 1] << 8)) : 0;
    };
    compareWithIndex(bytes, number(0) * 4, number(2) * 4);
    compareWithIndex(bytes, number(4), number(6));
    compareWithIndex(bytes, -1, INT32_MAX);

    scanAsEnvelope(data, size);
    return 0;
}
