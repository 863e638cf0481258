// Fuzz target for the decoding library: any bytes as a file, decoded as the converter
// and the speech core stream it and as the player opens it (seekable). Reading is
// bounded, as a damaged header may announce hours. Rules every input keeps:
//  - a decoder opens with a rate of 1 to 384 kHz, at least one channel and no more
//    than maxChannels, or throws DecodeError;
//  - a read returns 0 to the frames asked for, and position() counts what was read;
//  - streamed, MPEG audio gives at most 1152 frames per four bytes (every frame has a
//    four-byte header), a libsndfile container no more than it announces, and the
//    damage told lies within what was decoded;
//  - seekable, MPEG audio (scanned on opening) is exactly as long as a read from the
//    start, and a seek to its middle leaves exactly the rest; a libsndfile container
//    gives no more than its length either way.
// A broken rule aborts, so the fuzzer reports it like a crash.

#include "decoder.h"
#include "memoryinput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace vx::decoding;

constexpr std::int64_t kChunkFrames = 4096;
constexpr int kMaxChunks = 2000;

void require(bool rule)
{
    if (!rule) std::abort();
}

// Keeps the latest position damage was told at.
class FurthestDamage final : public DamageReport
{
public:
    void skipped(std::int64_t atFrame, std::int64_t bytes) override
    {
        require(bytes > 0 && atFrame >= 0);
        note(atFrame);
    }
    void endedEarly(std::int64_t atFrame, std::int64_t statedFrames) override
    {
        require(statedFrames >= 0);
        note(atFrame);
    }
    std::int64_t furthest = 0;

private:
    void note(std::int64_t atFrame) { furthest = atFrame > furthest ? atFrame : furthest; }
};

struct ReadOutcome
{
    std::int64_t frames = 0;
    bool reachedEnd = false;
};

// Reads to the end (or the bound), checking every read.
ReadOutcome readToEnd(Decoder& decoder)
{
    std::vector<std::int16_t> samples(std::size_t(kChunkFrames) * std::size_t(decoder.channels()));
    ReadOutcome outcome;
    const std::int64_t start = decoder.position();
    for (int i = 0; i < kMaxChunks; ++i) {
        const std::int64_t got = decoder.read(samples.data(), kChunkFrames);
        require(got >= 0 && got <= kChunkFrames);
        outcome.frames += got;
        require(decoder.position() == start + outcome.frames);
        if (got == 0) {
            outcome.reachedEnd = true;
            break;
        }
    }
    return outcome;
}

void requireSoundFormat(const Decoder& decoder, int maxChannels)
{
    require(decoder.rate() >= 1000 && decoder.rate() <= 384000);
    require(decoder.channels() >= 1 && (maxChannels == 0 || decoder.channels() <= maxChannels));
}

void streamed(const std::string& path, std::size_t size)
{
    try {
        FurthestDamage damage;
        const auto decoder = openDecoder(path, {.damage = &damage});
        requireSoundFormat(*decoder, 0);
        const ReadOutcome read = readToEnd(*decoder);
        if (isSndfileContainer(path))
            require(read.frames <= decoder->lengthFrames());
        else
            require(read.frames <= 1152 * std::int64_t(size / 4));
        if (read.reachedEnd) require(damage.furthest <= read.frames);
    } catch (const DecodeError&) {
    }
}

void seekable(const std::string& path)
{
    try {
        const auto straight = openDecoder(path, {.seekable = true, .maxChannels = 2});
        requireSoundFormat(*straight, 2);
        const std::int64_t length = straight->lengthFrames();
        const ReadOutcome whole = readToEnd(*straight);
        if (!whole.reachedEnd) return;
        const bool scanned = !isSndfileContainer(path);
        require(scanned ? whole.frames == length : whole.frames <= length);

        const auto seeking = openDecoder(path, {.seekable = true, .maxChannels = 2});
        if (!seeking->seek(length / 2)) {
            require(!scanned);
            return;
        }
        const std::int64_t rest = readToEnd(*seeking).frames;
        require(scanned ? rest == length - length / 2 : rest <= length - length / 2);
    } catch (const DecodeError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The decoders open files by path: hand them an in-memory file.
    const vx::fuzz::MemoryInput input(data, size);
    const std::string path = input.path();
    if (path.empty()) return 0;
    streamed(path, size);
    seekable(path);
    return 0;
}
