#pragma once
// MPEG audio (MP3) decoded to 16-bit with libmpg123 at the stream's own rate and
// channel count. A stream that changes either midway is refused rather than mangled.

#include "pcmsource.h"

#include <memory>

struct mpg123_handle_struct;

namespace vx::converter {

class Mpg123Source : public PcmSource
{
public:
    // Throws ConversionError when the file holds no MPEG audio frame.
    static std::unique_ptr<Mpg123Source> open(const std::string& path);
    ~Mpg123Source() override;

    PcmFormat format() const override { return format_; }
    std::size_t read(std::int16_t* samples, std::size_t maxFrames) override;

private:
    Mpg123Source(mpg123_handle_struct* handle, PcmFormat format) : handle_(handle), format_(format) {}

    mpg123_handle_struct* handle_;
    PcmFormat format_;
};

} // namespace vx::converter
