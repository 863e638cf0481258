#include "sdloutput.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>

namespace vx::audio {

namespace {
std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

SdlOutput::~SdlOutput()
{
    stop();
}

bool SdlOutput::start(int rate, AudioRenderer& renderer)
{
    // SDL would otherwise catch SIGINT and SIGTERM and turn them into events nobody
    // reads, leaving a program that Ctrl+C, `kill` or the end of a session cannot end.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    renderer_ = &renderer;
    rate_ = rate;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our format to the device's behind the scenes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    period_ = have.samples;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlOutput::stop()
{
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_); // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

void SdlOutput::callback(void* self, std::uint8_t* stream, int bytes)
{
    auto* out = static_cast<SdlOutput*>(self);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    out->renderer_->render(reinterpret_cast<float*>(stream), frames);
    out->callbackTime_.store(nowNs());
    out->rendered_.fetch_add(frames);
}

std::int64_t SdlOutput::framesHeard() const
{
    // SDL asks for a period when the one before it starts playing, so at a callback the
    // listener is one period behind what was rendered before it, and moves on at the
    // device rate from there.
    const std::int64_t rendered = rendered_.load();
    const std::int64_t elapsed = nowNs() - callbackTime_.load();
    const std::int64_t playedSince = elapsed * rate_ / 1'000'000'000;
    std::int64_t estimate = std::min(rendered - 2 * period_ + playedSince, rendered - period_);
    estimate = std::max(estimate, heard_.load());
    heard_.store(estimate);
    return std::max<std::int64_t>(estimate, 0);
}

} // namespace vx::audio
