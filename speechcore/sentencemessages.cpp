#include "sentencemessages.h"

namespace vx::speechcore {

SentenceMessages::SentenceMessages(QString language, const ExpectedText* expected)
    : language_(std::move(language)), expected_(expected)
{}

QList<SpelledWord> SentenceMessages::spelled(const std::string& hypothesis) const
{
    const QStringList words = QString::fromUtf8(hypothesis).split(QChar(' '), Qt::SkipEmptyParts);
    return expected_ ? spellAsExpected(words, *expected_) : asRecognised(words);
}

std::optional<std::string> SentenceMessages::partial(const std::string& hypothesis)
{
    // Returns before the flag is set, so an empty hypothesis does not count as a partial sent.
    if (hypothesis.empty()) return std::nullopt;
    partialSent_ = true;
    // Without an expected text there is nothing to respell, so the words go out as they came.
    if (!expected_) return "P" + hypothesis;
    QStringList texts;
    for (const SpelledWord& word : spelled(hypothesis))
        texts << word.text;
    return "P" + texts.join(QChar(' ')).toUtf8().toStdString();
}

FinalSentence SentenceMessages::final(const std::string& hypothesis)
{
    FinalSentence sentence;
    sentence.words = displayWords(spelled(hypothesis), language_);
    const QString text = joinDisplayWords(sentence.words, language_);
    if (!text.isEmpty()) {
        if (!partialSent_)
            if (std::optional<std::string> p = partial(hypothesis))
                sentence.messages.push_back(std::move(*p));
        sentence.messages.push_back("F" + text.toUtf8().toStdString());
    }
    partialSent_ = false;
    return sentence;
}

} // namespace vx::speechcore
