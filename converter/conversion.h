#pragma once
// The converter's one job: a recording (MP3, or WAV and the other formats libsndfile
// reads) to a 16-bit PCM WAV file at the recording's own rate and channel count.

#include "pcmsource.h"

#include <memory>
#include <string>

namespace vx::converter {

// Opens the decoder the file's content calls for: libsndfile for WAV (also RF64 and
// Wave64), AIFF, FLAC, Ogg, CAF and AU containers, libmpg123 for everything else (MPEG
// audio behind tags and junk).
// Throws ConversionError when neither finds audio in it.
std::unique_ptr<PcmSource> openPcmSource(const std::string& path);

struct Conversion
{
    PcmFormat format;
    std::int64_t frames = 0;
    DamageLog damage; // what was lost to damage, for the user
};

// Decodes input and writes output whole or not at all (see WavFileWriter): on failure
// nothing new stands at output. Damaged input is decoded through (see DamageLog).
// Throws ConversionError with a message for the user when nothing of the input could
// be decoded or the output cannot be written.
Conversion convertToWav(const std::string& input, const std::string& output);

} // namespace vx::converter
