#pragma once
// The window's view of one answer's check as a text document: each line of the
// aligned view as two rows ("原卷：", "答卷："), each word in the colours of its edit
// (alignmentview.h), a doubtful word underlined with dots, a word the teacher counted
// as read correctly in green and one counted as not read correctly in red. Where each
// word stands in the document, so the window can select it and find it under a click.
//
// User-interface thread (QTextDocument).

#include <QList>

class QTextDocument;

namespace vx {

class AnswerReview;

struct WordSpan
{
    int start = 0; // document positions of the word's first character and after its last
    int end = 0;
};

// Fills `document` anew; one span per word of the review, in its order.
QList<WordSpan> fillAlignmentDocument(QTextDocument& document, const AnswerReview& review);

// The legend as HTML for a label: the three edits, "请核对" underlined with dots,
// "算读对" and "算读错" in their colours.
QString reviewLegendHtml();

} // namespace vx
