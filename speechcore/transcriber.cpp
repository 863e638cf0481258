#include "transcriber.h"

#include "sentencetext.h"

namespace vx::speechcore {

Transcriber::Transcriber(Recognizer& recognizer, QString language, Send send)
    : recognizer_(recognizer), language_(std::move(language)), send_(std::move(send)),
      segmenter_(partialInterval, maxSentence)
{}

void Transcriber::feed(const std::int16_t* samples, std::size_t count)
{
    pending_.insert(pending_.end(), samples, samples + count);
    std::size_t used = 0;
    while (pending_.size() - used >= static_cast<std::size_t>(pieceSamples)) {
        decodePiece(pending_.data() + used, pieceSamples);
        used += pieceSamples;
    }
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
    recognizer_.process(samples, count);
    switch (segmenter_.afterPiece(static_cast<std::int64_t>(count), recognizer_.inSpeech())) {
    case SegmentAction::SendPartial:
        sendPartial(recognizer_.partialText());
        break;
    case SegmentAction::EndSentence:
        finishSentence();
        break;
    case SegmentAction::None:
        break;
    }
}

void Transcriber::sendPartial(const std::string& words)
{
    if (words.empty()) return;
    send_("P" + words);
    partialSent_ = true;
}

void Transcriber::finishSentence()
{
    const std::string words = recognizer_.endSentence();
    const QString text = displaySentence(QString::fromUtf8(words), language_);
    if (!text.isEmpty()) {
        if (!partialSent_) sendPartial(words);
        send_("F" + text.toUtf8().toStdString());
    }
    partialSent_ = false;
}

} // namespace vx::speechcore
