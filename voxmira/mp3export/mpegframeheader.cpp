/*
 * Turns four raw header bytes into a frame's format, byte length and duration by table lookup.
 * Codes without a table entry are rejected first, so the lookups that follow need no range checks.
 * Length and duration both build on the sample count, which depends on version and layer.
 */
#include "mpegframeheader.h"

namespace vx::mp3 {
namespace {

// kbit/s for bit-rate indices 1 to 14 (index 0 of each row is index 1).
constexpr int kMpeg1BitRates[3][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // Layer I
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // Layer II
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // Layer III
};
constexpr int kMpeg2BitRates[3][14] = {
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}, // Layer I
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // Layer II
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // Layer III
};

// Rows follow the order of MpegVersion, whose value is the row index; reordering the enum would
// pick wrong rates.
constexpr int kSampleRates[3][3] = {
    {44100, 48000, 32000}, // MPEG-1
    {22050, 24000, 16000}, // MPEG-2
    {11025, 12000, 8000},  // MPEG-2.5
};

int samplesPerFrame(MpegVersion version, int layer)
{
    if (layer == 1) return 384;
    if (layer == 2 || version == MpegVersion::Mpeg1) return 1152;
    return 576;
}

} // namespace

std::optional<MpegFrameHeader> decodeFrameHeader(const std::uint8_t bytes[4])
{
    if (bytes[0] != 0xFF) return std::nullopt;
    const int versionCode = (bytes[1] >> 3) & 3;
    const int layerCode = (bytes[1] >> 1) & 3;
    const int bitRateIndex = bytes[2] >> 4;
    const int sampleRateIndex = (bytes[2] >> 2) & 3;
    // Layer code 0 would become layer 4 and bit-rate index 0 would become column -1, both outside
    // the tables.
    if (versionCode == 1 || layerCode == 0 || bitRateIndex == 0 || bitRateIndex == 15 || sampleRateIndex == 3)
        return std::nullopt;

    MpegFrameHeader h;
    h.version = versionCode == 3   ? MpegVersion::Mpeg1
                : versionCode == 2 ? MpegVersion::Mpeg2
                                   : MpegVersion::Mpeg25;
    // The code runs backwards: 3 is Layer I, 2 is Layer II, 1 is Layer III.
    h.layer = 4 - layerCode;
    const auto& rates = h.version == MpegVersion::Mpeg1 ? kMpeg1BitRates : kMpeg2BitRates;
    h.bitRateKbps = rates[h.layer - 1][bitRateIndex - 1];
    h.sampleRate = kSampleRates[int(h.version)][sampleRateIndex];
    h.samplesPerFrame = samplesPerFrame(h.version, h.layer);
    h.padding = (bytes[2] >> 1) & 1;

    const int pad = h.padding ? 1 : 0;
    if (h.layer == 1)
        h.length = (12 * h.bitRateKbps * 1000 / h.sampleRate + pad) * 4;
    else
        h.length = h.samplesPerFrame / 8 * h.bitRateKbps * 1000 / h.sampleRate + pad;
    h.durationMs = double(h.samplesPerFrame) * 1000.0 / double(h.sampleRate);
    return h;
}

} // namespace vx::mp3
