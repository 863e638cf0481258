/*
 * Sorts a core text by its first character and folds the rest into a transcript whose last line is
 * the sentence still open.
 */
#include "recognitiontext.h"

namespace vx {

RecognitionKind recognitionKind(const QString& text)
{
    if (text.startsWith(QChar('P'))) return RecognitionKind::Partial;
    if (text.startsWith(QChar('F'))) return RecognitionKind::Final;
    return RecognitionKind::None;
}

RecognitionKind applyRecognitionText(QStringList& lines, const QString& text)
{
    const RecognitionKind kind = recognitionKind(text);
    if (kind == RecognitionKind::None) return kind;
    // On an empty list "Pab" gives {"ab"}; "Fabc" then gives {"abc", ""}.
    if (lines.isEmpty())
        lines.append(text.mid(1));
    else
        lines.last() = text.mid(1);
    if (kind == RecognitionKind::Final) lines.append(QString());
    return kind;
}

} // namespace vx
