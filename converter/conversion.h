#pragma once
// The converter's one job: a recording (MP3, or WAV and the other formats libsndfile
// reads) to a 16-bit PCM WAV file at the recording's own rate and channel count.

#include "pcmsource.h"

#include <string>

namespace vx::converter {

// Decodes input and writes output whole or not at all (see WavFileWriter): on failure
// nothing new stands at output. Throws ConversionError with a message for the user.
void convertToWav(const std::string& input, const std::string& output);

} // namespace vx::converter
