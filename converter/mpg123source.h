#pragma once
// MPEG audio (MP3) decoded to 16-bit with libmpg123 at the stream's own rate and
// channel count.
//
// Damaged stretches are decoded through: the decoder searches on for the next frame
// however far away it is, and frames of another rate or channel count (false frames
// read from garbage) are dropped with it. Both, and a recording cut off inside a
// frame or shorter than its header announces, are noted in damage().

#include "pcmsource.h"

#include <memory>
#include <sys/types.h>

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
    Mpg123Source(mpg123_handle_struct* handle, int descriptor, PcmFormat format);

    // Decodes the next frame of the stream's format into pending_; false at the end.
    bool decodeNextFrame();
    void noteEnd();

    mpg123_handle_struct* handle_;
    int descriptor_;
    PcmFormat format_;
    bool frameFormatMatches_ = true;
    off_t expectedFramePosition_ = -1; // input byte where the next frame should start
    std::int64_t decodedFrames_ = 0;
    std::int64_t announcedFrames_ = 0; // by the stream's Info tag; 0 when it has none
    const std::int16_t* pending_ = nullptr;
    std::size_t pendingFrames_ = 0;
};

} // namespace vx::converter
