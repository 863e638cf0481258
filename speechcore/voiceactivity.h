#pragma once
// Whether speech is going on, piece by piece, as a recogniser's own detector hears it,
// without decoding: PocketSphinx's front end (noise estimate and voice activity) alone,
// made from the recogniser's settings and fed the same pieces. A pass over a whole
// recording costs a few percent of decoding it.
//
// It also follows the live cepstral mean over the speech frames, as a recogniser
// decoding the whole recording updates it (within a sentence and at its end), so a
// sentence decoded alone can start from the mean it would have had (to the rounding of
// where within a sentence the window moves).
//
// Not thread-safe; one object per stream of audio.

#include "recognizer.h"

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
    // The cepstral mean a recogniser would have now (empty: as loaded).
    virtual CepstralMean cepstralMean() const { return {}; }
};

class VoiceActivity : public SpeechDetector
{
public:
    // Hears as `recognizer` would, from its settings and its cepstral mean as loaded.
    // Throws std::runtime_error when the front end cannot be made.
    explicit VoiceActivity(const Recognizer& recognizer);
    ~VoiceActivity() override;
    VoiceActivity(const VoiceActivity&) = delete;
    VoiceActivity& operator=(const VoiceActivity&) = delete;

    bool hearsSpeechAfter(const std::int16_t* samples, std::size_t count) override;
    void sentenceEnded() override;
    CepstralMean cepstralMean() const override;

private:
    void followMean(int frames);

    fe_s* frontEnd_ = nullptr;
    void* mean_ = nullptr;      // SphinxBase's cmn_t
    std::vector<float> frames_; // room for the features it computes, then drops
    std::vector<float*> rows_;
};

} // namespace vx::speechcore
