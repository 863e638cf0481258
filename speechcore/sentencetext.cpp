#include "sentencetext.h"

#include <QStringList>

namespace vx::speechcore {
namespace {

// A prefix is enough, so "en", "EN" and "en-US" all count as English.
bool startsWith(const QString& language, const char* prefix)
{
    return language.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool isEnglishI(const QString& word)
{
    static const QStringList forms = {"i", "i'm", "i'll", "i've", "i'd"};
    return forms.contains(word);
}

bool isHan(QChar c)
{
    const char16_t u = c.unicode();
    // Characters beyond 16 bits come as two surrogates, and the callers see just one of them, so
    // all such characters are treated as Han.
    return (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || c.isSurrogate();
}

// Joins words with blanks, except between two Chinese characters in Chinese.
QString joinWords(const QList<DisplayWord>& words, bool chinese)
{
    QString text;
    for (const DisplayWord& word : words) {
        if (!text.isEmpty() && !word.text.isEmpty() &&
            !(chinese && isHan(text.back()) && isHan(word.text.front())))
            text += QChar(' ');
        text += word.text;
    }
    return text;
}

// Whether the text closes with a sentence mark, perhaps followed by closing quotes.
bool closesSentence(const QString& text)
{
    // For `done."` the quote is stepped over and the full stop found. A text of closing marks
    // alone reaches 0 and does not count as closed.
    qsizetype end = text.size();
    while (end > 0 && QStringLiteral("\"')]}\u2019\u201D").contains(text[end - 1]))
        --end;
    return end > 0 && QStringLiteral(".!?\u3002\uFF01\uFF1F").contains(text[end - 1]);
}

} // namespace

QList<DisplayWord> displayWords(const QList<SpelledWord>& spelled, const QString& language)
{
    QList<DisplayWord> words;
    bool firstAsExpected = false, lastAsExpected = false;
    qsizetype recognised = 0;
    for (const SpelledWord& word : spelled) {
        if (!word.text.trimmed().isEmpty()) {
            if (words.isEmpty()) firstAsExpected = word.asExpected;
            lastAsExpected = word.asExpected;
            QString text = word.text;
            if (!word.asExpected && startsWith(language, "en") && isEnglishI(text)) text[0] = QChar('I');
            words.append({text, recognised, word.recognised});
        }
        recognised += word.recognised;
    }
    if (words.isEmpty()) return words;
    const bool chinese = startsWith(language, "zh");
    if (!firstAsExpected) words.front().text[0] = words.front().text[0].toUpper();
    // The sentence's end is the last word's: its mark stays or gives way to the stop.
    QString& last = words.back().text;
    if (lastAsExpected && closesSentence(joinWords(words, chinese))) return words;
    while (!last.isEmpty() && QStringLiteral(",;\uFF0C\uFF1B").contains(last.back()))
        last.chop(1);
    const QString stop = chinese ? QStringLiteral("。") : QStringLiteral(".");
    if (!joinWords(words, chinese).endsWith(stop)) last += stop;
    return words;
}

QString joinDisplayWords(const QList<DisplayWord>& words, const QString& language)
{
    return joinWords(words, startsWith(language, "zh"));
}

QString displaySentence(const QList<SpelledWord>& spelled, const QString& language)
{
    return joinDisplayWords(displayWords(spelled, language), language);
}

QString displaySentence(const QString& hypothesis, const QString& language)
{
    return displaySentence(asRecognised(hypothesis.split(QChar(' '), Qt::SkipEmptyParts)), language);
}

} // namespace vx::speechcore
