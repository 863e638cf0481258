#pragma once
// The contract between the audio library and its output backends (SDL2 device, null
// output on a simulated clock, file output). The rest of the program calls bass.h;
// only backends and tests include this header.
//
// The library mixes every playing stream into one signal: interleaved stereo 32-bit
// float frames (left, right) at the rate given to BASS_Init. A backend pulls that
// signal through AudioRenderer::render and plays it. Device rate and channel layout
// are the backend's business (SDL converts to whatever the device takes).

#include <cstdint>
#include <memory>

namespace vx::audio {

class AudioRenderer
{
public:
    virtual ~AudioRenderer() = default;

    // Writes exactly `frames` frames (2 x frames floats) into `out`: the next stretch of
    // the mix, silence where nothing plays. Called from the backend's device thread or
    // from whoever drives a simulated clock; never twice at once. It takes the library's
    // lock, so a backend must not call it while the library waits on that backend
    // (see stop()).
    virtual void render(float* out, int frames) = 0;
};

class AudioOutput
{
public:
    virtual ~AudioOutput() = default;

    // Opens the device and starts pulling from `renderer` at `rate` frames per second.
    // False when no device can be opened; the renderer is then never called.
    virtual bool start(int rate, AudioRenderer& renderer) = 0;

    // Stops pulling. When it returns, render() is not running and is never called again.
    // Called without the library's lock held.
    virtual void stop() = 0;

    // Frames the listener has heard since start(): at most the frames rendered, and the
    // difference is what sits in the device's buffers. Must never decrease. Called from
    // the library's thread with the library's lock held, so it must not wait for the
    // device thread.
    virtual std::int64_t framesHeard() const = 0;
};

// The backend the next BASS_Init uses. By default (or after passing null) BASS_Init
// opens the SDL2 device. Tests install a NullOutput or FileOutput here and keep a
// pointer to drive its clock; ownership passes to the library until BASS_Free.
void installOutput(std::unique_ptr<AudioOutput> output);

} // namespace vx::audio
