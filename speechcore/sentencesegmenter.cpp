/*
 * Keeps two running lengths, one for the sentence and one since the last partial, and decides
 * after each piece from these and the detector's answer.
 */
#include "sentencesegmenter.h"

namespace vx::speechcore {

SentenceSegmenter::SentenceSegmenter(std::int64_t partialInterval, std::int64_t maxSentence)
    : partialInterval_(partialInterval), maxSentence_(maxSentence)
{}

SegmentAction SentenceSegmenter::afterPiece(std::int64_t samples, bool inSpeech)
{
    if (!inSentence_) {
        if (!inSpeech) return SegmentAction::None;
        inSentence_ = true;
        sentenceLength_ = 0;
        sinceReport_ = 0;
    }
    sentenceLength_ += samples;
    sinceReport_ += samples;
    // Tested before the partial, so a piece that meets both conditions only ends the sentence.
    // With an interval of 100, a maximum of 250 and pieces of 50, partials fall at 100 and 200 and
    // the end at 250.
    if (!inSpeech || sentenceLength_ >= maxSentence_) {
        inSentence_ = false;
        return SegmentAction::EndSentence;
    }
    if (sinceReport_ >= partialInterval_) {
        sinceReport_ = 0;
        return SegmentAction::SendPartial;
    }
    return SegmentAction::None;
}

} // namespace vx::speechcore
