#pragma once
// Cuts a stream of audio into sentences at pauses.
//
// The caller feeds the recogniser one piece of audio at a time and then tells the
// segmenter how long the piece was and whether the recogniser's voice activity
// detector hears speech after it. The segmenter answers what to do: nothing, send
// the partial text (at least every partialInterval samples of a growing sentence),
// or end the sentence (the detector heard a pause, or the sentence reached
// maxSentence samples, which keeps live listening in a noisy room from growing one
// sentence forever). Counts are in samples; the class knows no clock and no decoder.

#include <cstdint>

namespace vx::speechcore {

enum class SegmentAction
{
    None,
    SendPartial,
    EndSentence
};

class SentenceSegmenter
{
public:
    SentenceSegmenter(std::int64_t partialInterval, std::int64_t maxSentence);

    SegmentAction afterPiece(std::int64_t samples, bool inSpeech);

    bool inSentence() const { return inSentence_; }

private:
    std::int64_t partialInterval_;
    std::int64_t maxSentence_;
    bool inSentence_ = false;
    std::int64_t sentenceLength_ = 0;
    std::int64_t sinceReport_ = 0;
};

} // namespace vx::speechcore
