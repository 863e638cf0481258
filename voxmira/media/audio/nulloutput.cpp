/*
 * Moves frames from the renderer through buffer_ to hear(), in steps of at most 1024. start()
 * fills the buffer ahead, and advance() then takes from its front and tops it up after each step,
 * so rendering stays bufferFrames_ ahead of the listener.
 */
#include "nulloutput.h"

#include <algorithm>

namespace vx::audio {

namespace {
constexpr std::int64_t kPeriod = 1024; // frames rendered per pull, like a device period
}

NullOutput::NullOutput(int bufferFrames, bool deviceAvailable)
    : bufferFrames_(std::max(bufferFrames, 0)), deviceAvailable_(deviceAvailable)
{}

bool NullOutput::start(int rate, AudioRenderer& renderer)
{
    if (!deviceAvailable_) return false;
    renderer_ = &renderer;
    rate_ = rate;
    buffer_.clear();
    heard_ = 0;
    fillBuffer();
    return true;
}

void NullOutput::stop()
{
    renderer_ = nullptr;
}

void NullOutput::fillBuffer()
{
    while (renderer_ && static_cast<std::int64_t>(buffer_.size() / 2) < bufferFrames_) {
        const std::int64_t frames = std::min<std::int64_t>(kPeriod, bufferFrames_ - buffer_.size() / 2);
        const size_t at = buffer_.size();
        buffer_.resize(at + 2 * frames);
        renderer_->render(buffer_.data() + at, static_cast<int>(frames));
    }
}

void NullOutput::advance(std::int64_t frames)
{
    if (!renderer_) return;
    std::vector<float> chunk;
    while (frames > 0) {
        const std::int64_t step = std::min(frames, kPeriod);
        // A buffer shorter than the step is completed on demand: with 256 frames held and a step
        // of 1024, 768 more are rendered here.
        if (buffer_.size() / 2 < static_cast<size_t>(step)) {
            const size_t at = buffer_.size();
            const std::int64_t missing = step - static_cast<std::int64_t>(at / 2);
            buffer_.resize(at + 2 * missing);
            renderer_->render(buffer_.data() + at, static_cast<int>(missing));
        }
        hear(buffer_.data(), step);
        buffer_.erase(buffer_.begin(), buffer_.begin() + 2 * step);
        // Counted before the refill, so a renderer that reads framesHeard() finds this step
        // already heard.
        heard_ += step;
        frames -= step;
        fillBuffer();
    }
}

} // namespace vx::audio
