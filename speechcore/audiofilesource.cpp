#include "audiofilesource.h"

#include <sndfile.h>
#include <stdexcept>

namespace vx::speechcore {

AudioFileSource::~AudioFileSource()
{
    if (file_) sf_close(file_);
}

bool AudioFileSource::open(const std::string& path, std::string& error)
{
    SF_INFO info{};
    file_ = sf_open(path.c_str(), SFM_READ, &info);
    if (!file_) {
        error = "cannot read the sound file " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    rate_ = info.samplerate;
    channels_ = info.channels;
    try {
        resampler_ = std::make_unique<Resampler>(rate_, channels_);
    } catch (const std::runtime_error& e) {
        error = "cannot use the sound file " + path + ": " + e.what();
        sf_close(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

bool AudioFileSource::read(std::vector<std::int16_t>& out)
{
    if (done_ || !file_) return false;
    const sf_count_t framesPerPiece = rate_ / 10 + 1;
    frames_.resize(static_cast<std::size_t>(framesPerPiece * channels_));
    const sf_count_t got = sf_readf_float(file_, frames_.data(), framesPerPiece);
    if (got > 0) resampler_->process(frames_.data(), static_cast<std::size_t>(got), out);
    if (got < framesPerPiece) {
        resampler_->flush(out);
        done_ = true;
    }
    return true;
}

} // namespace vx::speechcore
