#include "transcriber.h"

#include "sentencetext.h"

namespace vx::speechcore {

Transcriber::Transcriber(Recognizer& recognizer, QString language, Send send, const ExpectedText* expected)
    : recognizer_(recognizer), language_(std::move(language)), send_(std::move(send)), expected_(expected),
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

QList<SpelledWord> Transcriber::spelled(const std::string& hypothesis) const
{
    const QStringList words = QString::fromUtf8(hypothesis).split(QChar(' '), Qt::SkipEmptyParts);
    return expected_ ? spellAsExpected(words, *expected_) : asRecognised(words);
}

void Transcriber::sendPartial(const std::string& hypothesis)
{
    if (hypothesis.empty()) return;
    if (expected_) {
        QStringList texts;
        for (const SpelledWord& word : spelled(hypothesis))
            texts << word.text;
        send_("P" + texts.join(QChar(' ')).toUtf8().toStdString());
    } else {
        send_("P" + hypothesis);
    }
    partialSent_ = true;
}

void Transcriber::finishSentence()
{
    const std::string hypothesis = recognizer_.endSentence();
    const QString text = displaySentence(spelled(hypothesis), language_);
    if (!text.isEmpty()) {
        if (!partialSent_) sendPartial(hypothesis);
        send_("F" + text.toUtf8().toStdString());
    }
    partialSent_ = false;
}

} // namespace vx::speechcore
