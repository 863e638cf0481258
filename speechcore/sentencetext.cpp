/*
 * Makes a sentence fit for display: blank words are dropped, the rest joined as the language asks,
 * the start capitalised and a full stop put at the end. Words marked asExpected keep their own
 * capitals, and such a word at the end may keep its own sentence mark. The overload for plain text
 * splits it and takes the same path.
 */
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

// Joins words with blanks, except between two Chinese characters.
QString joinChinese(const QList<SpelledWord>& words)
{
    QString text;
    for (const SpelledWord& word : words) {
        // front() needs a word that is not empty, which displaySentence() ensures by dropping
        // blank ones first.
        if (!text.isEmpty() && !(isHan(text.back()) && isHan(word.text.front()))) text += QChar(' ');
        text += word.text;
    }
    return text;
}

QString joinBlanks(const QList<SpelledWord>& words)
{
    QStringList texts;
    for (const SpelledWord& word : words)
        texts << word.text;
    return texts.join(QChar(' '));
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

QString displaySentence(const QList<SpelledWord>& spelled, const QString& language)
{
    QList<SpelledWord> words;
    for (const SpelledWord& word : spelled)
        if (!word.text.trimmed().isEmpty()) words.append(word);
    if (words.isEmpty()) return QString();
    const bool chinese = startsWith(language, "zh");
    if (startsWith(language, "en")) {
        for (SpelledWord& word : words)
            if (!word.asExpected && isEnglishI(word.text)) word.text[0] = QChar('I');
    }
    QString text = chinese ? joinChinese(words) : joinBlanks(words);
    if (!words.front().asExpected) text[0] = text[0].toUpper();
    if (words.back().asExpected && closesSentence(text)) return text;
    // A comma or semicolon left at the end would stand before the stop: "well," becomes "well."
    // and not "well,.".
    while (!text.isEmpty() && QStringLiteral(",;\uFF0C\uFF1B").contains(text.back()))
        text.chop(1);
    const QString stop = chinese ? QStringLiteral("。") : QStringLiteral(".");
    if (!text.endsWith(stop)) text += stop;
    return text;
}

QString displaySentence(const QString& hypothesis, const QString& language)
{
    return displaySentence(asRecognised(hypothesis.split(QChar(' '), Qt::SkipEmptyParts)), language);
}

} // namespace vx::speechcore
