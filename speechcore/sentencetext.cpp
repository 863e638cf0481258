#include "sentencetext.h"

#include <QStringList>

namespace vx::speechcore {
namespace {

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
    return (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || c.isSurrogate();
}

// Joins words with blanks, except between two Chinese characters.
QString joinChinese(const QStringList& words)
{
    QString text;
    for (const QString& word : words) {
        if (!text.isEmpty() && !(isHan(text.back()) && isHan(word.front()))) text += QChar(' ');
        text += word;
    }
    return text;
}

} // namespace

QString displaySentence(const QString& hypothesis, const QString& language)
{
    QStringList words = hypothesis.split(QChar(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return QString();
    const bool chinese = startsWith(language, "zh");
    if (startsWith(language, "en")) {
        for (QString& word : words)
            if (isEnglishI(word)) word[0] = QChar('I');
    }
    QString text = chinese ? joinChinese(words) : words.join(QChar(' '));
    text[0] = text[0].toUpper();
    const QString stop = chinese ? QStringLiteral("。") : QStringLiteral(".");
    if (!text.endsWith(stop)) text += stop;
    return text;
}

} // namespace vx::speechcore
