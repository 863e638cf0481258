#pragma once
// A WAV file (or another container libsndfile reads) decoded to 16-bit: integer
// samples of any width, or floating point (-1..1, clipped beyond). A file shorter than
// its header announces, or one that cannot be read to its end, gives what it has and
// notes in damage() that it ends early.

#include "pcmsource.h"

#include <memory>
#include <vector>

struct sf_private_tag;

namespace vx::converter {

class SndfileSource : public PcmSource
{
public:
    // nullptr when libsndfile cannot read the file, or when it holds MPEG audio,
    // which goes through libmpg123 instead.
    static std::unique_ptr<SndfileSource> open(const std::string& path);
    ~SndfileSource() override;

    PcmFormat format() const override { return format_; }
    std::size_t read(std::int16_t* samples, std::size_t maxFrames) override;

private:
    SndfileSource(sf_private_tag* file, PcmFormat format) : file_(file), format_(format) {}

    sf_private_tag* file_;
    PcmFormat format_;
    std::int64_t framesRead_ = 0;
    std::int64_t framesPresent_ = 0;  // as libsndfile finds them in the file
    std::int64_t framesAnnounced_ = 0; // by a RIFF header's data chunk; 0 when unknown
    bool atEnd_ = false;
    std::vector<float> buffer_;
};

} // namespace vx::converter
