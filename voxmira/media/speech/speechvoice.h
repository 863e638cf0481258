#pragma once
// A speech voice standing in for the automation object "Sapi.SpVoice": Speak with
// SVSFlagsAsync returns at once while the speech goes on, WaitUntilDone tells whether
// it has ended. The text is synthesised by speechsynthesizer.h (Mandarin).
//
// Sound goes to an audio output (audiooutput.h) of the voice's own, opened when a speech
// starts and closed when it ends: by default the SDL2 device (on SDL's dummy driver in
// tests and CI). When no device can be opened the speech runs on a null output paced by
// the steady clock, so it lasts as long as it would be heard and waits behave the same.
// A NullOutput or FileOutput from the factory is paced the same way.
//
// Threads: call from one thread; the device's thread only reads the samples.

#include "audiooutput.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vx::audio {
class NullOutput;
}

namespace vx::speech {

class SpeechVoice
{
public:
    static constexpr int SVSFlagsAsync = 1;
    using OutputFactory = std::function<std::unique_ptr<audio::AudioOutput>()>;

    // makeOutput is called for each speech; empty means the SDL2 device.
    explicit SpeechVoice(OutputFactory makeOutput = {});
    ~SpeechVoice(); // falls silent
    SpeechVoice(const SpeechVoice&) = delete;
    SpeechVoice& operator=(const SpeechVoice&) = delete;

    // Speaks text: with SVSFlagsAsync returns at once, otherwise when the speech has
    // ended. A speech still going on is cut off where it is and replaced. False when
    // nothing could be synthesised; the voice is then done at once.
    bool Speak(const QString& text, int flags);

    // Waits up to ms milliseconds for the speech to end (no events are handled).
    // True once it has ended, was silenced, or when nothing is being spoken.
    bool WaitUntilDone(int ms);

    // Ends the speech at once; waits on it return true from then on.
    void silence();

private:
    class Playback;

    bool done();
    void pace();
    void close();

    OutputFactory makeOutput_;
    std::unique_ptr<Playback> playback_;
    std::unique_ptr<audio::AudioOutput> output_;
    audio::NullOutput* pacedOutput_ = nullptr; // output_ when it runs on the steady clock
    std::chrono::steady_clock::time_point startedAt_;
    int rate_ = 0;
};

} // namespace vx::speech
