#include "stream.h"

#include "bass.h"
#include "levelword.h"

#include <algorithm>

namespace vx::audio {

namespace {
constexpr std::int64_t kChunkFrames = 4096;
} // namespace

std::unique_ptr<Decoder> openStreamDecoder(const std::string& path)
{
    try {
        return decoding::openDecoder(path, {.seekable = true, .maxChannels = 2});
    } catch (const decoding::DecodeError&) {
        return nullptr;
    }
}

Stream::Stream(std::unique_ptr<Decoder> decoder, bool decodeOnly, int outRate)
    : decoder_(std::move(decoder)), decodeOnly_(decodeOnly), outRate_(outRate), levelWindows_(*decoder_)
{
    const int channels = decoder_->channels();
    pcm_.resize(kChunkFrames * channels);
    if (decodeOnly_) return;
    if (decoder_->rate() != outRate_)
        resampler_ = std::make_unique<PlaybackResampler>(
            decoder_->rate(), outRate_, channels,
            [this](std::int16_t* out, std::int64_t frames) { return readSource(out, frames); });
    converted_.resize(kChunkFrames * channels);
    recentFrames_ = std::max<std::int64_t>(decoder_->rate() / 2, kChunkFrames);
    recent_.resize(recentFrames_ * channels);
}

double Stream::bytesToSeconds(std::uint64_t bytes) const
{
    return static_cast<double>(bytes / frameBytes()) / decoder_->rate();
}

std::uint32_t Stream::nextLevel()
{
    const std::uint32_t level = levelWindows_.next();
    if (levelWindows_.ended()) exhausted_ = true;
    return level;
}

bool Stream::play(bool restart, std::int64_t heard, std::int64_t mixed)
{
    if (decodeOnly_) return false;
    // Settling first lets a stream that was heard to its end start over instead of passing for one
    // still playing.
    settle(heard);
    if (state_ == State::Playing) {
        if (restart) startRun(0, mixed);
        return true;
    }
    if (restart || atEnd_) stoppedFrame_ = 0;
    atEnd_ = false;
    startRun(stoppedFrame_, mixed);
    state_ = State::Playing;
    return true;
}

bool Stream::pause(std::int64_t heard)
{
    if (decodeOnly_) return false;
    settle(heard);
    if (state_ != State::Playing) return false;
    // Keeps the frame heard, not the frame decoded; what was rendered beyond it is decoded again
    // when play() seeks back here.
    stoppedFrame_ = heardFrame(heard);
    state_ = State::Paused;
    return true;
}

bool Stream::stop(std::int64_t heard)
{
    if (decodeOnly_) return false;
    settle(heard);
    if (state_ == State::Playing) stoppedFrame_ = heardFrame(heard);
    state_ = State::Stopped;
    return true;
}

Stream::State Stream::state(std::int64_t heard)
{
    if (decodeOnly_)
        return exhausted_ || decoder_->position() >= decoder_->lengthFrames() ? State::Stopped
                                                                              : State::Playing;
    settle(heard);
    return state_;
}

std::int64_t Stream::positionBytes(std::int64_t heard)
{
    if (decodeOnly_) return decoder_->position() * frameBytes();
    settle(heard);
    return (state_ == State::Playing ? heardFrame(heard) : stoppedFrame_) * frameBytes();
}

bool Stream::setPositionBytes(std::uint64_t bytes, std::int64_t heard, std::int64_t mixed)
{
    const std::uint64_t frame = bytes / frameBytes();
    // The offset was rounded down to a whole frame; a target exactly at the end is accepted.
    if (frame > static_cast<std::uint64_t>(decoder_->lengthFrames())) return false;
    const auto target = static_cast<std::int64_t>(frame);
    if (decodeOnly_) {
        exhausted_ = false;
        return decoder_->seek(target);
    }
    settle(heard);
    atEnd_ = false;
    if (state_ == State::Playing)
        startRun(target, mixed);
    else
        stoppedFrame_ = target;
    return true;
}

bool Stream::setEndBytes(std::uint64_t bytes, std::int64_t heard)
{
    if (decodeOnly_) return false;
    settle(heard);
    const std::uint64_t frame = bytes / frameBytes();
    endFrame_ = frame >= static_cast<std::uint64_t>(decoder_->lengthFrames())
                    ? INT64_MAX
                    : static_cast<std::int64_t>(frame);
    return true;
}

std::uint32_t Stream::heardLevel(std::int64_t heard)
{
    if (decodeOnly_) return BASS_LEVEL_END;
    settle(heard);
    if (state_ != State::Playing) return BASS_LEVEL_END;
    const std::int64_t now = heardFrame(heard);
    // Frames before runFrame_ are not part of this run, and older ones than the ring's length have
    // been overwritten.
    const std::int64_t oldestKept = std::max(runFrame_, recentEnd_ - recentFrames_);
    const std::int64_t from = std::max(oldestKept, now - decoder_->rate() / kLevelWindowsPerSecond);
    const std::int64_t to = std::min(now, recentEnd_);
    const int channels = decoder_->channels();
    std::uint32_t level = 0;
    for (std::int64_t f = from; f < to;) {
        std::int64_t slot = f % recentFrames_;
        // Split where the ring wraps: with 22050 slots, frames 22000 to 22882 are read as 50 from
        // slot 22000, then 832 from slot 0.
        std::int64_t run = std::min(to - f, recentFrames_ - slot);
        level = mergeLevelWords(level, levelWord(&recent_[slot * channels], run, channels));
        f += run;
    }
    return level;
}

void Stream::startRun(std::int64_t frame, std::int64_t mixed)
{
    // A failed seek counts as exhausted, so the run gets no source frames and ends through the
    // usual drain.
    exhausted_ = !decoder_->seek(frame);
    if (resampler_) resampler_->reset();
    runFrame_ = frame;
    runMix_ = mixed;
    outProduced_ = 0;
    drained_ = false;
    marks_.clear();
    recentEnd_ = frame;
}

void Stream::settle(std::int64_t heard)
{
    if (state_ != State::Playing || !drained_ || heard < drainedAtMix_) return;
    state_ = State::Stopped;
    // Only the file's end makes the next play start over; a set end is a stop there.
    atEnd_ = recentEnd_ < endFrame_;
    stoppedFrame_ = atEnd_ ? decoder_->lengthFrames() : recentEnd_;
}

std::int64_t Stream::heardFrame(std::int64_t heard)
{
    while (marks_.size() > 1 && marks_[1].mixStart <= heard)
        marks_.pop_front();
    std::int64_t out = 0;
    if (!marks_.empty() && marks_.front().mixStart <= heard) {
        const Mark& m = marks_.front();
        // Capped at the mark's length, so the position holds still if the mix moves past it before
        // another mark begins.
        out = m.outStart + std::min(heard - m.mixStart, m.count);
    }
    // Output frames become source frames: for a 22050 Hz file in a 44100 Hz mix, 1000 heard are
    // 500 in the file.
    const std::int64_t frame = runFrame_ + out * decoder_->rate() / outRate_;
    return std::min(frame, decoder_->lengthFrames());
}

std::int64_t Stream::readSource(std::int16_t* out, std::int64_t frames)
{
    if (exhausted_) return 0;
    frames = std::min(frames, endFrame_ - recentEnd_);
    std::int64_t got = frames > 0 ? decoder_->read(out, frames) : 0;
    if (got <= 0) {
        exhausted_ = true;
        return 0;
    }
    const int channels = decoder_->channels();
    for (std::int64_t i = 0; i < got; ++i) {
        std::int64_t slot = (recentEnd_ + i) % recentFrames_;
        std::copy_n(out + i * channels, channels, &recent_[slot * channels]);
    }
    recentEnd_ += got;
    return got;
}

std::int64_t Stream::produce(float* out, std::int64_t frames)
{
    if (resampler_) return resampler_->produce(out, frames);
    // Callers must not ask for more than kChunkFrames, the size of pcm_; mixInto() caps its
    // requests to that.
    std::int64_t got = readSource(pcm_.data(), frames);
    for (std::int64_t i = 0; i < got * decoder_->channels(); ++i)
        out[i] = pcm_[i] * (1.0f / 32768.0f);
    return got;
}

void Stream::mixInto(float* out, int frames, std::int64_t mixStart, std::int64_t heard)
{
    if (state_ != State::Playing || drained_) return;
    // Heard marks are dropped here too, so the queue stays short even when nobody asks for the
    // position.
    while (marks_.size() > 1 && marks_[1].mixStart <= heard)
        marks_.pop_front();
    // Pan weakens only the opposite side: 0.5 halves the left and leaves the right at full volume.
    const float left = volume * std::min(1.0f, 1.0f - pan);
    const float right = volume * std::min(1.0f, 1.0f + pan);
    const bool mono = decoder_->channels() == 1;
    // A run may begin inside this block: with mixStart 1000 and runMix_ 1200, this stream adds
    // nothing to the first 200 frames.
    const std::int64_t firstMix = std::max(mixStart, runMix_);
    std::int64_t written = firstMix - mixStart;
    std::int64_t produced = 0;
    while (written < frames) {
        std::int64_t got = produce(converted_.data(), std::min<std::int64_t>(kChunkFrames, frames - written));
        float* dst = out + 2 * written;
        for (std::int64_t i = 0; i < got; ++i) {
            float l = mono ? converted_[i] : converted_[2 * i];
            float r = mono ? converted_[i] : converted_[2 * i + 1];
            dst[2 * i] += l * left;
            dst[2 * i + 1] += r * right;
        }
        written += got;
        produced += got;
        if (got == 0) {
            drained_ = true;
            break;
        }
    }
    // Logged before outProduced_ grows: two blocks of 1024 from mix frame 5000 give {5000, 1024,
    // 0} and {6024, 1024, 1024}.
    if (produced > 0) marks_.push_back({firstMix, produced, outProduced_});
    outProduced_ += produced;
    if (drained_) drainedAtMix_ = firstMix + produced;
}

} // namespace vx::audio
