#pragma once
// Live audio from the default input device through SDL2, as 16 kHz mono 16-bit samples
// (SDL converts from whatever the device offers). With SDL_AUDIODRIVER=disk the
// "device" reads raw samples of that format from the file SDL_DISKAUDIOFILEIN, paced
// in real time, which is how tests feed it speech.

#include <SDL2/SDL_audio.h>
#include <cstdint>
#include <string>
#include <vector>

namespace vx::speechcore {

class CaptureSource
{
public:
    CaptureSource() = default;
    ~CaptureSource();
    CaptureSource(const CaptureSource&) = delete;
    CaptureSource& operator=(const CaptureSource&) = delete;

    // Opens and starts the device; on failure returns false and sets error.
    bool open(std::string& error);

    // Appends what the device captured since the last call; waits up to waitMs
    // milliseconds when nothing has arrived yet.
    void read(std::vector<std::int16_t>& out, int waitMs);

private:
    SDL_AudioDeviceID device_ = 0;
    bool sdlStarted_ = false;
};

} // namespace vx::speechcore
