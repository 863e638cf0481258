#pragma once
// The real device: SDL2 audio, which plays on PulseAudio, PipeWire or ALSA, or paces
// itself in real time with SDL_AUDIODRIVER=dummy. SDL converts the mix (stereo float at
// the library's rate) to the device's own rate and channel layout.

#include "audiooutput.h"

#include <atomic>
#include <cstdint>

namespace vx::audio {

class SdlOutput final : public AudioOutput
{
public:
    ~SdlOutput() override;
    bool start(int rate, AudioRenderer& renderer) override;
    void stop() override;
    std::int64_t framesHeard() const override;

private:
    static void callback(void* self, std::uint8_t* stream, int bytes);

    AudioRenderer* renderer_ = nullptr;
    std::uint32_t device_ = 0;
    int rate_ = 0;
    int period_ = 0; // frames per callback
    // Frames rendered up to the latest callback and when it ran (steady clock, ns).
    std::atomic<std::int64_t> rendered_{0};
    std::atomic<std::int64_t> callbackTime_{0};
    mutable std::atomic<std::int64_t> heard_{0};
};

} // namespace vx::audio
