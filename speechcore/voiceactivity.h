#pragma once
// Whether speech is going on, piece by piece, as a recogniser's own detector hears it,
// without decoding: PocketSphinx's front end (noise estimate and voice activity) alone,
// made from the recogniser's settings and fed the same pieces. A pass over a whole
// recording costs a few percent of decoding it.
//
// Not thread-safe; one object per stream of audio.

#include <cstddef>
#include <cstdint>
#include <vector>

struct cmd_ln_s;
struct fe_s;

namespace vx::speechcore {

// What cuts a recording into sentences listens to (a seam for the cutter's tests).
class SpeechDetector
{
public:
    virtual ~SpeechDetector() = default;
    // Takes the next piece; true when speech is going on after it.
    virtual bool hearsSpeechAfter(const std::int16_t* samples, std::size_t count) = 0;
    // A sentence was ended here, as a recogniser ends its utterance.
    virtual void sentenceEnded() = 0;
};

class VoiceActivity : public SpeechDetector
{
public:
    // Throws std::runtime_error when the front end cannot be made from the settings.
    explicit VoiceActivity(cmd_ln_s* settings);
    ~VoiceActivity() override;
    VoiceActivity(const VoiceActivity&) = delete;
    VoiceActivity& operator=(const VoiceActivity&) = delete;

    bool hearsSpeechAfter(const std::int16_t* samples, std::size_t count) override;
    void sentenceEnded() override;

private:
    fe_s* frontEnd_ = nullptr;
    std::vector<float> frames_; // room for the features it computes, then drops
    std::vector<float*> rows_;
};

} // namespace vx::speechcore
