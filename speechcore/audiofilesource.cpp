/*
 * Pulls interleaved 16-bit frames from a decoder, scales them to float and pushes them through the
 * resampler into the caller's vector. open() sets up both ends and must succeed first; read() is
 * then repeated until it returns false.
 */
#include "audiofilesource.h"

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
        // Without a source, read() returns false instead of reaching the missing resampler.
        source_.reset();
        return false;
    }
    return true;
}

bool AudioFileSource::read(std::vector<std::int16_t>& out)
{
    if (done_ || !source_) return false;
    // The added frame keeps the piece above zero at any positive rate: 44100 Hz gives 4411 frames.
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
    // A short piece marks the end. Its call still returns true, because the flushed tail may have
    // added samples; the next one returns false.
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
