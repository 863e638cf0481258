#include "recordnote.h"

namespace vx {

QString scoredRunNote(const QString& label, const QString& answerText)
{
    QString text = answerText;
    text.remove(QChar('\r'));
    text.remove(QChar('\n'));
    QString note = text.left(100);
    if (!note.isEmpty() && note.back().isHighSurrogate()) note.chop(1);
    return label + QStringLiteral(": ") + note + QStringLiteral("...");
}

} // namespace vx
