#include "sndfilesource.h"

#include <algorithm>
#include <cmath>
#include <sndfile.h>

namespace vx::converter {

std::unique_ptr<SndfileSource> SndfileSource::open(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return nullptr;
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG || info.samplerate <= 0 || info.channels <= 0) {
        sf_close(file);
        return nullptr;
    }
    return std::unique_ptr<SndfileSource>(new SndfileSource(file, {info.samplerate, info.channels}));
}

SndfileSource::~SndfileSource()
{
    sf_close(file_);
}

std::size_t SndfileSource::read(std::int16_t* samples, std::size_t maxFrames)
{
    // Read as float (integer samples scaled to -1..1) and scaled back ourselves:
    // libsndfile's own float-to-short path either truncates to 0 or normalises to the
    // file's peak, and neither keeps the level.
    buffer_.resize(maxFrames * static_cast<std::size_t>(format_.channels));
    const sf_count_t frames = sf_readf_float(file_, buffer_.data(), static_cast<sf_count_t>(maxFrames));
    if (frames <= 0) {
        if (sf_error(file_) != SF_ERR_NO_ERROR)
            throw ConversionError(std::string("cannot read the WAV data: ") + sf_strerror(file_));
        return 0;
    }
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(format_.channels);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] =
            static_cast<std::int16_t>(std::lrint(std::clamp(buffer_[i] * 32768.0f, -32768.0f, 32767.0f)));
    return static_cast<std::size_t>(frames);
}

} // namespace vx::converter
