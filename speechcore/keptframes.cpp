#include "keptframes.h"

#include <algorithm>

namespace vx::speechcore {

KeptFrames::KeptFrames(int frameShift, int frameSize, int lag)
    : shift_(frameShift), size_(frameSize), lag_(lag)
{}

void KeptFrames::beginUtterance(std::int64_t streamSample)
{
    utteranceStart_ = streamSample;
    fed_ = 0;
    handedOn_ = 0;
    runs_.clear();
}

void KeptFrames::afterPiece(std::int64_t samples, int searched, bool speechBefore, bool speechAfter)
{
    fed_ += samples;
    const std::int64_t handedOn = searched > 0 ? searched + lag_ : 0;
    const bool starts = handedOn > handedOn_ && (!speechBefore || runs_.empty());
    if (starts) runs_.push_back({handedOn_, 0});
    handedOn_ = std::max(handedOn_, handedOn);
    // While speech goes on, everything handed on so far ends with the last whole frame.
    // Right after a start of speech the frames kept from before it may still be on their
    // way (a few are handed on at a time), so the run is placed again after each piece
    // of speech.
    if (runs_.empty() || !(starts || speechAfter)) return;
    const std::int64_t wholeFrames = fed_ < size_ ? 0 : 1 + (fed_ - size_) / shift_;
    runs_.back().firstFrame = wholeFrames - (handedOn_ - runs_.back().firstHandedOn);
}

std::int64_t KeptFrames::sampleOf(std::int64_t frame) const
{
    const Run* run = nullptr;
    for (const Run& r : runs_)
        if (r.firstHandedOn <= frame) run = &r;
    const std::int64_t utteranceFrame = run ? run->firstFrame + (frame - run->firstHandedOn) : frame;
    return utteranceStart_ + shift_ * utteranceFrame;
}

} // namespace vx::speechcore
