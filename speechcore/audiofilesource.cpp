#include "audiofilesource.h"

#include "emptyband.h"

#include <stdexcept>

namespace vx::speechcore {

AudioFileSource::AudioFileSource() = default;
AudioFileSource::~AudioFileSource() = default;

bool AudioFileSource::open(const std::string& path, std::string& error)
{
    try {
        source_ = decoding::openDecoder(path, {.damage = &damage_});
    } catch (const decoding::DecodeError& e) {
        error = "cannot read the sound file " + path + ": " + e.what();
        return false;
    }
    rate_ = source_->rate();
    channels_ = source_->channels();
    try {
        resampler_ = std::make_unique<Resampler>(rate_, channels_);
    } catch (const std::runtime_error& e) {
        error = "cannot use the sound file " + path + ": " + e.what();
        source_.reset();
        return false;
    }
    // The first seconds say whether an encoder left the top band empty (emptyband.h).
    while (ahead_.size() < std::size_t(lookAheadSeconds * 16000) && readPiece(ahead_)) {
    }
    if (topBandLevel(ahead_.data(), ahead_.size()) < bandLimitedBelow) {
        floor_ = std::make_unique<NoiseFloor>();
        floor_->addTo(ahead_.data(), ahead_.size());
    }
    return true;
}

bool AudioFileSource::read(std::vector<std::int16_t>& out)
{
    if (!ahead_.empty()) {
        out.insert(out.end(), ahead_.begin(), ahead_.end());
        ahead_ = {};
        return true;
    }
    const std::size_t before = out.size();
    const bool more = readPiece(out);
    if (floor_) floor_->addTo(out.data() + before, out.size() - before);
    return more;
}

bool AudioFileSource::readPiece(std::vector<std::int16_t>& out)
{
    if (done_ || !source_) return false;
    const std::size_t framesPerPiece = static_cast<std::size_t>(rate_ / 10 + 1);
    const std::size_t channels = static_cast<std::size_t>(channels_);
    pcm_.resize(framesPerPiece * channels);
    const std::size_t got =
        static_cast<std::size_t>(source_->read(pcm_.data(), std::int64_t(framesPerPiece)));
    frames_.resize(got * channels);
    for (std::size_t i = 0; i < got * channels; ++i)
        frames_[i] = pcm_[i] / 32768.0f;
    if (got > 0) resampler_->process(frames_.data(), got, out);
    framesRead_ += static_cast<std::int64_t>(got);
    if (got < framesPerPiece) {
        resampler_->flush(out);
        done_ = true;
    }
    return true;
}

std::vector<std::string> AudioFileSource::damage() const
{
    return damage_.sentences(rate_);
}

} // namespace vx::speechcore
