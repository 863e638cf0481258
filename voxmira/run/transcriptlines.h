#pragma once
// The two line operations by which recognised text fills a transcript text area.
// A transcript's lines are the text area's paragraphs; the text areas do not wrap.
// Both keep the view on the newest line when it was there before.

#include <QStringList>

class QPlainTextEdit;

namespace vx {

// The last line becomes text; in an empty text area text becomes the first line.
void replaceLastLine(QPlainTextEdit& area, const QString& text);

// A new, empty last line.
void appendEmptyLine(QPlainTextEdit& area);

// The area's lines (an empty area has one empty line).
QStringList linesOf(const QPlainTextEdit& area);

// The area holds exactly these lines.
void setLines(QPlainTextEdit& area, const QStringList& lines);

} // namespace vx
