#pragma once
// The two line operations by which recognised text fills a transcript text area.
// A transcript's lines are the text area's paragraphs; the text areas do not wrap.
// Both keep the view on the newest line when it was there before.
//
// A transcript area holds at most maxTranscriptCharacters characters (an hour of
// speech is about 20,000, so some fifteen hours): past that, its oldest lines leave
// it, whole, so the newest text always shows and a runaway sender cannot grow it
// without end. The last line always stays, whatever its length. What an area holds,
// saved as a transcript file (UTF-8 takes at most three bytes a character, UTF-16 and
// GBK two), stays within what is read back (maxTextFileBytes, 1 MiB).

#include <QtGlobal>

#include <QStringList>

class QPlainTextEdit;

namespace vx {

inline constexpr qsizetype maxTranscriptCharacters = 300'000;

// Readies a text area for a transcript: it keeps no undo history, which would
// otherwise hold every text a line ever had (each partial text replaces the last).
void makeTranscriptArea(QPlainTextEdit& area);

// The last line becomes text; in an empty text area text becomes the first line.
void replaceLastLine(QPlainTextEdit& area, const QString& text);

// A new, empty last line.
void appendEmptyLine(QPlainTextEdit& area);

// The area's lines as they were set or recognised, no-break spaces and line separators
// (U+2028) included (an empty area has one empty line). A paragraph separator (U+2029)
// starts a new line in the area.
QStringList linesOf(const QPlainTextEdit& area);

// The area holds exactly these lines.
void setLines(QPlainTextEdit& area, const QStringList& lines);

} // namespace vx
