#include "sentencecutter.h"

#include "transcriber.h"

namespace vx::speechcore {

SentenceCutter::SentenceCutter(SpeechDetector& detector, Cut cut, std::int64_t leadIn)
    : detector_(detector), cut_(std::move(cut)), leadIn_(leadIn),
      segmenter_(Transcriber::partialInterval, Transcriber::maxSentence)
{
    next_.startMean = detector_.cepstralMean();
}

void SentenceCutter::feed(const std::int16_t* samples, std::size_t count)
{
    pending_.insert(pending_.end(), samples, samples + count);
    const std::size_t piece = Transcriber::pieceSamples;
    std::size_t used = 0;
    // Pieces are read in place and erased together afterwards. With pieces of 4 and 10 samples
    // pending, two are taken and 2 samples wait for the next call.
    for (; pending_.size() - used >= piece; used += piece)
        takePiece(pending_.data() + used, piece);
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(used));
}

void SentenceCutter::finish()
{
    if (!pending_.empty()) takePiece(pending_.data(), pending_.size());
    pending_.clear();
    // Asked after the remainder is taken, since that piece may itself start or end a sentence.
    if (segmenter_.inSentence()) endSentence();
}

void SentenceCutter::takePiece(const std::int16_t* samples, std::size_t count)
{
    pieceStarts_.push_back(next_.samples.size());
    next_.samples.insert(next_.samples.end(), samples, samples + count);
    taken_ += std::int64_t(count);
    switch (segmenter_.afterPiece(std::int64_t(count), detector_.hearsSpeechAfter(samples, count))) {
    case SegmentAction::SendPartial:
        next_.partialsAfter.push_back(std::int64_t(next_.samples.size()));
        break;
    case SegmentAction::EndSentence:
        endSentence();
        break;
    case SegmentAction::None:
        if (!segmenter_.inSentence()) keepOnlyLeadIn();
        break;
    }
}

void SentenceCutter::endSentence()
{
    detector_.sentenceEnded();
    const int index = next_.index;
    next_.before.assign(recent_.begin(), recent_.end());
    remember(next_.samples.data(), next_.samples.size());
    cut_(std::move(next_));
    next_ = SentenceAudio();
    next_.index = index + 1;
    next_.startSample = taken_;
    next_.startMean = detector_.cepstralMean();
    pieceStarts_.clear();
    first_ = false;
}

// Between sentences only the last pieces that fit in the lead-in are worth keeping.
void SentenceCutter::keepOnlyLeadIn()
{
    if (first_) return;
    std::size_t drop = 0;
    while (drop < pieceStarts_.size() && std::int64_t(next_.samples.size() - pieceStarts_[drop]) > leadIn_)
        ++drop;
    if (drop == 0) return;
    const std::size_t cut = drop < pieceStarts_.size() ? pieceStarts_[drop] : next_.samples.size();
    remember(next_.samples.data(), cut);
    next_.samples.erase(next_.samples.begin(), next_.samples.begin() + std::ptrdiff_t(cut));
    next_.startSample += std::int64_t(cut);
    pieceStarts_.erase(pieceStarts_.begin(), pieceStarts_.begin() + std::ptrdiff_t(drop));
    for (std::size_t& start : pieceStarts_)
        start -= cut;
}

// Keeps the last noiseLearning samples of what came before the open sentence.
void SentenceCutter::remember(const std::int16_t* samples, std::size_t count)
{
    recent_.insert(recent_.end(), samples, samples + count);
    // A deque: between sentences this drops a piece from the front at every piece.
    if (std::int64_t(recent_.size()) > noiseLearning)
        recent_.erase(recent_.begin(), recent_.end() - noiseLearning);
}

} // namespace vx::speechcore
