/*
 * Records through SDL's audio queue instead of a callback: open starts the device, SDL buffers in
 * the background, and read moves what has gathered into the caller's vector.
 */
#include "capturesource.h"

#include "resampler.h"

#include <SDL2/SDL.h>

namespace vx::speechcore {

CaptureSource::~CaptureSource()
{
    // The device goes before its subsystem; after an open that failed on the device, only the
    // subsystem is left to release.
    if (device_) SDL_CloseAudioDevice(device_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool CaptureSource::open(std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start audio capture: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = Resampler::outputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    // With no callback set, SDL queues the input, and allowing no changes makes it convert to
    // exactly the wanted format.
    device_ = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
    if (device_ == 0) {
        error = std::string("cannot open the default input device: ") + SDL_GetError();
        return false;
    }
    // SDL opens devices paused, so nothing is captured until this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void CaptureSource::read(std::vector<std::int16_t>& out, int waitMs)
{
    for (int waited = 0; SDL_GetQueuedAudioSize(device_) == 0 && waited < waitMs; waited += 5)
        SDL_Delay(5);
    // Clearing the lowest bit asks for whole 2-byte samples only: 2049 queued bytes become 2048.
    const Uint32 bytes = SDL_GetQueuedAudioSize(device_) & ~1u;
    if (bytes == 0) return;
    const std::size_t start = out.size();
    out.resize(start + bytes / 2);
    const Uint32 got = SDL_DequeueAudio(device_, out.data() + start, bytes);
    out.resize(start + got / 2);
}

} // namespace vx::speechcore
