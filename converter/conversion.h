#pragma once
// The converter's one job: a recording (MP3, or WAV and the other formats the decoding
// library reads) to a 16-bit PCM WAV file at the recording's own rate and channel count.

#include "damagereport.h"
#include "decoder.h"

#include <cstdint>
#include <string>

namespace vx::converter {

struct Conversion
{
    decoding::PcmFormat format;
    std::int64_t frames = 0;
    decoding::DamageLog damage; // what was lost to damage, for the user
};

// Decodes input and writes output whole or not at all (see WavFileWriter): on failure
// nothing new stands at output. Damaged input is decoded through (see decoder.h).
// Throws decoding::DecodeError or ConversionError, both std::runtime_error with a
// message for the user, when nothing of the input could be decoded or the output
// cannot be written.
Conversion convertToWav(const std::string& input, const std::string& output);

} // namespace vx::converter
