#include "wordtimes.h"

#include <QStringDecoder>

#include <algorithm>

namespace vx {
namespace {

const QByteArray doubtfulMark = QByteArrayLiteral("doubtful");

// A whole number of at most 12 digits (over 30 years in milliseconds).
std::optional<qint64> wholeNumber(const QByteArray& field)
{
    if (field.isEmpty() || field.size() > 12) return std::nullopt;
    qint64 value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<double> confidence(const QByteArray& field)
{
    if (field.isEmpty() || field.size() > 16) return std::nullopt;
    for (const char c : field)
        if (!(c >= '0' && c <= '9') && c != '.') return std::nullopt;
    bool ok = false;
    const double value = field.toDouble(&ok);
    if (!ok || value < 0 || value > 1) return std::nullopt;
    return value;
}

} // namespace

QByteArray formatWordTimes(const WordTimes& words)
{
    QByteArray bytes;
    for (const WordTime& word : words) {
        QString text = word.word;
        for (QChar& c : text)
            if (c == QChar('\t') || c == QChar('\n') || c == QChar('\r')) c = QChar(' ');
        bytes += QByteArray::number(word.sentence) + '\t' + text.toUtf8() + '\t' +
                 QByteArray::number(word.startMs) + '\t' + QByteArray::number(word.endMs) + '\t' +
                 QByteArray::number(std::clamp(word.confidence, 0.0, 1.0), 'f', 3) +
                 (word.doubtful ? QByteArrayLiteral("\tdoubtful\n") : QByteArrayLiteral("\n"));
    }
    return bytes;
}

std::optional<WordTimes> parseWordTimes(const QByteArray& bytes)
{
    if (bytes.size() > maxWordTimesBytes) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    WordTimes words;
    int sentence = 1;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) continue;
        const QList<QByteArray> fields = line.split('\t');
        const bool doubtful = fields.size() == 6 && fields[5] == doubtfulMark;
        if (fields.size() != 5 && !doubtful) return std::nullopt;
        const std::optional<qint64> number = wholeNumber(fields[0]);
        const std::optional<qint64> start = wholeNumber(fields[2]);
        const std::optional<qint64> end = wholeNumber(fields[3]);
        const std::optional<double> sure = confidence(fields[4]);
        if (!number || !start || !end || !sure || *number < sentence || *number > 1'000'000 || *end < *start)
            return std::nullopt;
        QString word = utf8.decode(fields[1]);
        if (utf8.hasError() || word.isEmpty()) return std::nullopt;
        sentence = int(*number);
        words.append({sentence, std::move(word), *start, *end, *sure, doubtful});
    }
    return words;
}

} // namespace vx
