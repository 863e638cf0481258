#pragma once
// Where the frames a recogniser searched lie in the audio it was fed.
//
// PocketSphinx's silence removal drops the frames of a pause and hands on, when speech
// starts again, the few frames it kept from just before. Its own times count only the
// frames it handed on, from an offset it guesses from the last start of speech; the
// guess is off whenever fewer frames were kept than it assumes (a sentence that follows
// a short pause: some 100 ms early) and, after a pause inside one utterance, wrong for
// every earlier word by the length of what came before.
//
// This follows the utterance piece by piece instead: the frames searched after each
// piece (which lag the frames handed on by the feature window) and whether speech was
// going on before and after it. Frames handed on during a piece that followed silence
// begin a new run; during a piece that followed speech they continue the run before.
// While speech goes on (and it lasts longer than a piece once started), a run ends
// with the last whole frame of the audio fed so far, which places it. Frame i of an
// utterance spans the samples from shift * i, counted from the utterance's first
// sample (PocketSphinx starts its frames afresh with each utterance). Plain
// arithmetic; one object per recogniser.

#include <cstdint>
#include <vector>

namespace vx::speechcore {

class KeptFrames
{
public:
    // `lag`: frames handed on but not yet searched while an utterance goes on.
    KeptFrames(int frameShift, int frameSize, int lag);

    // An utterance begins `streamSample` samples into the stream.
    void beginUtterance(std::int64_t streamSample);

    // After a piece of `samples`: the frames searched so far in the utterance, and
    // whether speech was going on before the piece.
    void afterPiece(std::int64_t samples, int searched, bool speechBefore, bool speechAfter);

    // The stream's sample at which the utterance's handed-on frame `frame` (0, 1, ...)
    // begins.
    std::int64_t sampleOf(std::int64_t frame) const;

    std::int64_t frameShift() const { return shift_; }

private:
    struct Run
    {
        std::int64_t firstHandedOn; // the run's first frame, counted among those handed on
        std::int64_t firstFrame;    // the same frame, counted among all frames of the utterance
    };

    std::int64_t shift_, size_;
    int lag_;
    std::int64_t utteranceStart_ = 0;
    std::int64_t fed_ = 0;      // samples fed in this utterance
    std::int64_t handedOn_ = 0; // frames handed on so far, as far as the searched ones tell
    std::vector<Run> runs_;
};

} // namespace vx::speechcore
