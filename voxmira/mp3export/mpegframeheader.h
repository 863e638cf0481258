#pragma once
// The four header bytes of an MPEG audio frame, read as far as the frame walker needs
// them: version, layer, bit-rate index, sample-rate index and padding, looked up in the
// tables of ISO/IEC 11172-3 (MPEG-1) and ISO/IEC 13818-3 (MPEG-2 lower sampling
// frequencies; MPEG-2.5 uses the MPEG-2 rows with its own sample rates).
//
// Byte 0 alone decides that a header is present (0xFF); the rest of the sync, the
// protection bit, the private bit, the channel mode and the flags are not examined.

#include <cstdint>
#include <optional>

namespace vx::mp3 {

enum class MpegVersion
{
    Mpeg1,
    Mpeg2,
    Mpeg25
};

struct MpegFrameHeader
{
    MpegVersion version = MpegVersion::Mpeg1;
    int layer = 3; // 1, 2 or 3
    int bitRateKbps = 0;
    int sampleRate = 0; // Hz
    int samplesPerFrame = 0;
    bool padding = false;
    std::int32_t length = 0; // bytes, header included; at least 24
    double durationMs = 0;   // samples per frame x 1000 / sample rate, unrounded
};

// Longest frame the tables allow (MPEG-2.5 Layer II, 160 kbit/s at 8 kHz, padded).
inline constexpr std::int32_t kMaxFrameLength = 2881;

// The header in `bytes`, or nothing when byte 0 is not 0xFF or a value has no table
// entry: version code 01, layer code 00, bit-rate index 0 (free format) or 15,
// sample-rate index 3.
std::optional<MpegFrameHeader> decodeFrameHeader(const std::uint8_t bytes[4]);

} // namespace vx::mp3
