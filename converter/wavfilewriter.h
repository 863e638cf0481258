#pragma once
// Writes a 16-bit PCM WAV file so that it appears whole or not at all: the samples go
// to a hidden temporary file in the target's folder, which commit() renames onto the
// target. Until then an existing file at the target stays as it was; a writer
// destroyed without commit() removes its temporary file, and so does a signal that ends
// the program meanwhile (see removeonsignal.h).

#include "conversionerror.h"
#include "decoder.h"

#include <string>

struct sf_private_tag;

namespace vx::converter {

class WavFileWriter
{
public:
    // Throws ConversionError when the temporary file cannot be created.
    WavFileWriter(std::string path, decoding::PcmFormat format);
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Interleaved samples, frames * channels of them. Throws when the disk refuses them.
    void write(const std::int16_t* samples, std::size_t frames);

    // Completes the file, flushes it to the disk and renames it onto the target.
    void commit();

    const std::string& temporaryPath() const { return temporaryPath_; }

private:
    void discard();

    std::string path_;
    std::string temporaryPath_;
    int descriptor_ = -1;
    sf_private_tag* file_ = nullptr;
};

} // namespace vx::converter
