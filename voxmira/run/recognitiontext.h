#pragma once
// What one text of the speech core means: "P" and the sentence recognised so far,
// "F" and the final text of a sentence; anything else (the empty text, a lower-case
// "p") means nothing. A transcript is built from them by replacing its last line with
// each text and opening a new empty line after a final one.

#include <QString>
#include <QStringList>

namespace vx {

// The largest datagram of the speech core that is read; larger ones are dropped.
inline constexpr qint64 maxRecognitionDatagramBytes = 8192;

enum class RecognitionKind
{
    None,
    Partial,
    Final
};

RecognitionKind recognitionKind(const QString& text);

// Applies the text to the lines of a transcript as above; returns its kind.
RecognitionKind applyRecognitionText(QStringList& lines, const QString& text);

} // namespace vx
