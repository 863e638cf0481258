#include "transcriber.h"

namespace vx::speechcore {

Transcriber::Transcriber(Recognizer& recognizer, QString language, Send send, const ExpectedText* expected,
                         WordRecord* words)
    : recognizer_(recognizer), send_(std::move(send)), words_(words),
      messages_(std::move(language), expected), segmenter_(partialInterval, maxSentence)
{}

void Transcriber::feed(const std::int16_t* samples, std::size_t count)
{
    pending_.insert(pending_.end(), samples, samples + count);
    std::size_t used = 0;
    while (pending_.size() - used >= static_cast<std::size_t>(pieceSamples)) {
        decodePiece(pending_.data() + used, pieceSamples);
        used += pieceSamples;
    }
    // Erased once after the loop, so the remainder moves only once: 5000 samples decode two pieces
    // and keep 904.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
}

void Transcriber::finish()
{
    if (!pending_.empty()) decodePiece(pending_.data(), pending_.size());
    pending_.clear();
    if (segmenter_.inSentence()) finishSentence();
}

void Transcriber::decodePiece(const std::int16_t* samples, std::size_t count)
{
    // The recogniser must hear the piece first, as inSpeech is asked about the state after it.
    recognizer_.process(samples, count);
    switch (segmenter_.afterPiece(static_cast<std::int64_t>(count), recognizer_.inSpeech())) {
    case SegmentAction::SendPartial:
        if (const std::optional<std::string> partial = messages_.partial(recognizer_.partialText()))
            send_(*partial);
        break;
    case SegmentAction::EndSentence:
        finishSentence();
        break;
    case SegmentAction::None:
        break;
    }
}

void Transcriber::finishSentence()
{
    const RecognizedSentence sentence = recognizer_.endSentence();
    const FinalSentence final = messages_.final(sentence.text);
    // One stream from the first sample: the recogniser counts its frames from there.
    if (words_) words_->add(sentences_, 0, final.words, sentence.words);
    ++sentences_;
    for (const std::string& message : final.messages)
        send_(message);
}

} // namespace vx::speechcore
