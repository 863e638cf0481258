#include "corrections.h"

#include <QStringDecoder>

namespace vx {
namespace {

const QByteArray correct = QByteArrayLiteral("correct");
const QByteArray wrong = QByteArrayLiteral("wrong");

std::optional<qsizetype> index(const QByteArray& field)
{
    if (field.isEmpty() || field.size() > 12) return std::nullopt;
    qsizetype value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

QByteArray formatCorrections(const Corrections& corrections)
{
    QByteArray bytes;
    for (const Correction& c : corrections) {
        QString text = c.text;
        for (QChar& ch : text)
            if (ch == QChar('\t') || ch == QChar('\n') || ch == QChar('\r')) ch = QChar(' ');
        bytes += QByteArray::number(c.unit) + '\t' + text.toUtf8() + '\t' +
                 (c.readCorrectly ? correct : wrong) + '\n';
    }
    return bytes;
}

std::optional<Corrections> parseCorrections(const QByteArray& bytes)
{
    if (bytes.size() > maxCorrectionsBytes) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    Corrections corrections;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) continue;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3) return std::nullopt;
        const std::optional<qsizetype> unit = index(fields[0]);
        if (!unit || (!corrections.isEmpty() && *unit <= corrections.last().unit)) return std::nullopt;
        if (fields[2] != correct && fields[2] != wrong) return std::nullopt;
        QString text = utf8.decode(fields[1]);
        if (utf8.hasError() || text.isEmpty()) return std::nullopt;
        corrections.append({*unit, std::move(text), fields[2] == correct});
    }
    return corrections;
}

} // namespace vx
