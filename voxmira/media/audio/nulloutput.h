#pragma once
// An ideal device on a simulated clock: nothing is played, and time moves only when
// advance() is called. It keeps `bufferFrames` rendered ahead of the listener, as a
// device buffer would, so latency handling is tested too. Playback tests run on it,
// fast and exact.

#include "audiooutput.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace vx::audio {

class NullOutput : public AudioOutput
{
public:
    explicit NullOutput(int bufferFrames = 0, bool deviceAvailable = true);
    bool start(int rate, AudioRenderer& renderer) override;
    void stop() override;
    std::int64_t framesHeard() const override { return heard_.load(); }

    // The listener hears `frames` more frames. Renders on the calling thread, so it must
    // not be called from inside a library call.
    void advance(std::int64_t frames);
    void advanceMs(std::int64_t ms) { advance(ms * rate_ / 1000); }
    int rate() const { return rate_; }

protected:
    // Receives what the listener hears, in order (stereo float frames).
    virtual void hear(const float* frames, std::int64_t count) { (void)frames, (void)count; }

private:
    void fillBuffer();

    const int bufferFrames_;
    const bool deviceAvailable_;
    AudioRenderer* renderer_ = nullptr;
    int rate_ = 44100;
    std::vector<float> buffer_; // rendered, not yet heard
    std::atomic<std::int64_t> heard_{0};
};

} // namespace vx::audio
