#pragma once
// The aligned comparison as a reader sees it, line by line: for each reference line
// that has units, the reference's units, the omitted ones struck through in red and
// the substituted ones in amber, and under them the answer's units aligned with that
// line, the substituted ones in amber and the inserted ones in blue. Answer units
// inserted between two reference lines go with the line before them. Words are joined
// by spaces, characters not at all.
//
// As HTML with inline styles, which both browsers and Qt's rich text read, and as
// plain text with marks for copying. Plain functions, any thread.

#include "transcriptalignment.h"

#include <QList>
#include <QString>

#include <optional>

namespace vx {

struct AlignedPiece
{
    QString text;
    AlignmentOp op;
    std::optional<UnitTime> time;  // an answer unit's, where it has one
    std::optional<qint64> pointMs; // a reference unit left out: where it belonged
    qsizetype step = -1;           // the alignment's step the piece shows
};

struct AlignedLine
{
    QList<AlignedPiece> reference;
    QList<AlignedPiece> answer;
};

// The lines of the view; one line holding only the answer when the reference has no
// units, none when neither side has.
QList<AlignedLine> alignedLines(const UnitAlignment& alignment);

// The lines as HTML paragraphs, each with "原卷" and "答卷" rows; texts are escaped.
// With `playable` (for a browser), each answer unit that has a time is an element of
// the class "word" with data-start-ms and data-end-ms, each omission with a point one
// with data-at-ms (milliseconds), both focusable (tabindex 0, role "button") and
// titled with the time as "m:ss.s"; a page's script plays them.
QString alignmentHtml(const UnitAlignment& alignment, bool playable = false);

// The legend of the marks as HTML: "漏读" struck through in red, "读错" in amber,
// "多读" in blue.
QString alignmentLegendHtml();

// The lines as text: omitted units as [-x-], substituted ones as [~x~] on both sides,
// inserted ones as {+x+}; a legend first, a blank line between lines.
QString alignmentText(const UnitAlignment& alignment);

// "相同 M · 读错 S · 漏读 O · 多读 I": the steps counted.
QString alignmentSummary(const UnitAlignment& alignment);

} // namespace vx
