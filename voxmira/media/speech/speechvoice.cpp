/*
 * Plays synthesised speech through an output that pulls its samples from a Playback, and finds the
 * end by comparing frame counts. Playback notes the output frame after the last sample, and done()
 * closes the output once that frame has been heard. No timer does this: the end is noticed, and a
 * null output advanced, only while WaitUntilDone runs. A lock guards the samples and counts that
 * the output's thread and the caller share.
 */
#include "speechvoice.h"

#include "nulloutput.h"
#include "sdloutput.h"
#include "speechsynthesizer.h"

#include <algorithm>
#include <thread>

namespace vx::speech {

// The samples of the current speech as the output pulls them: mono to stereo float,
// silence after the end. Frame counts are those of the output since it started.
class SpeechVoice::Playback final : public audio::AudioRenderer
{
public:
    void replace(std::vector<std::int16_t> samples)
    {
        std::lock_guard guard(lock_);
        samples_ = std::move(samples);
        next_ = 0;
        // -1 means samples are still to be rendered; an empty replacement has already ended, at
        // the present frame count.
        endFrame_ = samples_.empty() ? rendered_ : -1;
    }

    // The output frame after the last sample, once it has been rendered; else -1.
    std::int64_t endFrame()
    {
        std::lock_guard guard(lock_);
        return endFrame_;
    }

    void render(float* out, int frames) override
    {
        std::lock_guard guard(lock_);
        for (int i = 0; i < frames; ++i) {
            float value = 0.0f;
            if (next_ < samples_.size()) {
                value = samples_[next_++] / 32768.0f;
                // With 1000 frames rendered before this call and the last sample at i = 23, the
                // end is frame 1024.
                if (next_ == samples_.size()) endFrame_ = rendered_ + i + 1;
            }
            out[2 * i] = out[2 * i + 1] = value;
        }
        rendered_ += frames;
    }

private:
    std::mutex lock_;
    std::vector<std::int16_t> samples_;
    size_t next_ = 0;
    std::int64_t rendered_ = 0;
    std::int64_t endFrame_ = 0;
};

SpeechVoice::SpeechVoice(OutputFactory makeOutput) : makeOutput_(std::move(makeOutput)) {}

SpeechVoice::~SpeechVoice()
{
    close();
}

bool SpeechVoice::Speak(const QString& text, int flags)
{
    SynthesizedSpeech speech = synthesize(text.toUtf8().toStdString());
    if (!speech.ok || speech.samples.empty()) {
        // Text that yields no samples counts as success, but it still cuts off a speech in
        // progress.
        close();
        return speech.ok;
    }
    if (output_ && rate_ == speech.rate) {
        // The running output is kept and only its samples change; rendered_ goes on counting, so
        // the new end still compares with framesHeard().
        playback_->replace(std::move(speech.samples));
    } else {
        close();
        playback_ = std::make_unique<Playback>();
        playback_->replace(std::move(speech.samples));
        rate_ = speech.rate;
        output_ = makeOutput_ ? makeOutput_() : std::make_unique<audio::SdlOutput>();
        if (!output_ || !output_->start(rate_, *playback_)) {
            output_ = std::make_unique<audio::NullOutput>();
            output_->start(rate_, *playback_);
        }
        pacedOutput_ = dynamic_cast<audio::NullOutput*>(output_.get());
        startedAt_ = std::chrono::steady_clock::now();
    }
    if (!(flags & SVSFlagsAsync))
        while (!WaitUntilDone(1000)) {
        }
    return true;
}

bool SpeechVoice::WaitUntilDone(int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    for (;;) {
        // Checked before the deadline, so a wait of 0 ms or less still polls once.
        if (done()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(2)));
    }
}

void SpeechVoice::silence()
{
    close();
}

bool SpeechVoice::done()
{
    if (!output_) return true;
    pace();
    const std::int64_t end = playback_->endFrame();
    if (end < 0 || output_->framesHeard() < end) return false;
    close();
    return true;
}

// Moves a null output's clock up to the time since the speech started, stopping at
// the end of the speech so no long silence is rendered after it.
void SpeechVoice::pace()
{
    if (!pacedOutput_) return;
    const auto elapsed = std::chrono::steady_clock::now() - startedAt_;
    // At 22050 frames per second, 500 ms make 11025 frames due: ten steps of 1024 and one of 785.
    const std::int64_t due =
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * rate_ / 1000000;
    constexpr std::int64_t kStep = 1024;
    for (std::int64_t heard = pacedOutput_->framesHeard(); heard < due; heard = pacedOutput_->framesHeard()) {
        const std::int64_t end = playback_->endFrame();
        if (end >= 0 && heard >= end) break;
        pacedOutput_->advance(std::min(due - heard, kStep));
    }
}

void SpeechVoice::close()
{
    // The output goes first because it pulls from playback_ until it is stopped; freeing the
    // playback earlier would leave it a dangling reference.
    if (output_) output_->stop();
    output_.reset();
    pacedOutput_ = nullptr;
    playback_.reset();
}

} // namespace vx::speech
