/*
 * Walks an MPEG audio source step by step, classifying what stands at the position and leaving the
 * source just after it. CopyMp3Range repeats this step, adds up the frame durations and decides
 * before each step whether an audio frame is to be copied. Tags, Xing frames and unrecognised
 * bytes add no time. A search byte by byte happens only after a damaged tag, where a candidate
 * frame needs confirmation by its surroundings, because chance bytes can look like a header.
 */
#include "mp3datautil.h"

#include "mpegframeheader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

namespace vx::mp3 {
namespace {

// Where the Xing probe looks, counted from the frame's first header byte.
constexpr std::int64_t kXingOffset = 36;

std::optional<MpegFrameHeader> fullHeader(const std::uint8_t bytes[4])
{
    if ((bytes[1] & 0xE0) != 0xE0) return std::nullopt; // all eleven bits of the sync
    return decodeFrameHeader(bytes);
}

// A frame at `at` is taken when the next frame follows it, of the same version, layer
// and rate, or when it ends the source.
bool frameConfirmed(ByteSource& source, std::int64_t at, const MpegFrameHeader& frame)
{
    const std::int64_t next = at + frame.length;
    if (next > source.size()) return false;
    // With 1000 bytes in the source, a next offset of 996 to 1000 is accepted as the end, 1001 is
    // refused, and 995 or less needs a matching header there.
    if (next >= source.size() - 4) return true;
    source.setPosition(next);
    std::uint8_t bytes[4];
    if (source.read(bytes, 4) < 4) return false;
    const std::optional<MpegFrameHeader> following = fullHeader(bytes);
    return following && following->version == frame.version && following->layer == frame.layer &&
           following->sampleRate == frame.sampleRate;
}

// The first confirmed frame at or after `from`; the size of the source when none is.
std::int64_t nextFrame(ByteSource& source, std::int64_t from)
{
    constexpr std::size_t kChunk = 1 << 16;
    // The 3 extra bytes let a header that begins at the chunk's last index, 65535, be read whole;
    // index 65536 is left to the next chunk.
    std::vector<std::uint8_t> bytes(kChunk + 3);
    for (std::int64_t base = from; base < source.size() - 4; base += std::int64_t(kChunk)) {
        source.setPosition(base);
        const std::size_t got = source.read(bytes.data(), bytes.size());
        for (std::size_t i = 0; i + 4 <= got; ++i) {
            if (bytes[i] != 0xFF) continue;
            const std::optional<MpegFrameHeader> frame = fullHeader(&bytes[i]);
            // Confirming moves the source, which does no harm: each chunk sets its own position,
            // and the caller places the source on the result.
            if (frame && frameConfirmed(source, base + std::int64_t(i), *frame))
                return base + std::int64_t(i);
        }
    }
    return source.size();
}

Mp3Step skipId3Tag(ByteSource& source, std::int64_t tagStart)
{
    source.seek(2); // the rest of the version, and the flags
    std::uint8_t s[4] = {};
    source.read(s, 4);
    // Each byte gives its low seven bits: 0, 0, 2, 1 make 2 x 128 + 1 = 257, so the whole tag
    // takes 267 bytes.
    const std::int64_t size = std::int64_t(s[0] & 0x7F) << 21 | std::int64_t(s[1] & 0x7F) << 14 |
                              std::int64_t(s[2] & 0x7F) << 7 | std::int64_t(s[3] & 0x7F);
    if (tagStart + 10 + size > source.size()) {
        // Starts after the letters "ID3", so the search moves forward and cannot stop at the same
        // tag.
        const std::int64_t resumed = nextFrame(source, tagStart + 3);
        source.setPosition(resumed);
        return {StepKind::DamagedTag, 0, 0, resumed - tagStart};
    }
    source.setPosition(tagStart + 10 + size);
    return {StepKind::Id3Tag, 0, 0};
}

} // namespace

std::int32_t walkedMilliseconds(double runningMs)
{
    // Only a walk of gigabytes would pass the 32-bit range; it saturates there.
    return std::int32_t(std::min(std::trunc(runningMs), double(std::numeric_limits<std::int32_t>::max())));
}

Mp3Step ReadMp3Frame(ByteSource& source, ByteSink& destination, bool copy)
{
    const std::int64_t start = source.position();
    std::uint8_t header[4];
    // The default step is a NonFrame; the bytes read stay consumed, which keeps the walk moving.
    if (source.read(header, 4) < 4) return {};
    if (std::memcmp(header, "ID3", 3) == 0) return skipId3Tag(source, start);
    const std::optional<MpegFrameHeader> frame = decodeFrameHeader(header);
    if (!frame) return {};

    source.setPosition(start + kXingOffset);
    std::uint8_t probe[4];
    if (source.read(probe, 4) == 4 && std::memcmp(probe, "Xing", 4) == 0) {
        source.setPosition(start + frame->length);
        return {StepKind::XingFrame, 0, 0};
    }

    // The probe moved the source, so it returns to the header before the frame is copied or
    // passed.
    source.setPosition(start);
    if (copy) {
        std::array<std::uint8_t, kMaxFrameLength> bytes;
        source.readExact(bytes.data(), std::size_t(frame->length));
        destination.write(bytes.data(), std::size_t(frame->length));
    } else {
        source.setPosition(start + frame->length);
    }
    return {StepKind::AudioFrame, frame->length, frame->durationMs};
}

std::int32_t CopyMp3Range(ByteSource& source, ByteSink& destination, std::int32_t startMs,
                          std::int32_t lengthMs, double* copiedMs)
{
    // The sum is formed in double, as two large 32-bit values could overflow.
    const double end = double(startMs) + double(lengthMs);
    double running = 0;
    double copied = 0;
    while (source.position() < source.size() - 4 && running < end) {
        // The comparison is strict: with frames of 24 ms and a window from 0 for 100 ms, the frame
        // at 0 is passed and those at 24, 48, 72 and 96 are copied. The walk stops at 120, with 96
        // ms copied.
        const bool copy = running > startMs;
        const Mp3Step step = ReadMp3Frame(source, destination, copy);
        running += step.durationMs;
        if (copy) copied += step.durationMs;
    }
    if (copiedMs) *copiedMs = copied;
    return walkedMilliseconds(running);
}

bool DirExists(const std::string& path)
{
    std::error_code error;
    // The error_code overload does not throw; a path that cannot be examined gives false.
    return std::filesystem::is_directory(path, error);
}

void ForceDir(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
}

} // namespace vx::mp3
