#include "alignmentdocument.h"

#include "alignmentview.h"
#include "answerreview.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace vx {
namespace {

const QColor labelColour(0x8a, 0x8a, 0x8a);
const QColor correctText(0x1b, 0x5e, 0x20), correctPaper(0xc8, 0xe6, 0xc9);
const QColor wrongText(0xb7, 0x1c, 0x1c), wrongPaper(0xff, 0xcd, 0xd2);

// The colours of an edit, as the view's HTML has them (alignmentview.cpp).
QTextCharFormat editFormat(AlignmentOp op)
{
    QTextCharFormat f;
    switch (op) {
    case AlignmentOp::Omission:
        f.setForeground(QColor(0xc6, 0x28, 0x28));
        f.setFontStrikeOut(true);
        break;
    case AlignmentOp::Substitution:
        f.setForeground(QColor(0x6d, 0x43, 0x00));
        f.setBackground(QColor(0xff, 0xd5, 0x4f));
        break;
    case AlignmentOp::Insertion:
        f.setForeground(QColor(0x15, 0x65, 0xc0));
        f.setBackground(QColor(0xe3, 0xf0, 0xff));
        break;
    case AlignmentOp::Match:
        break;
    }
    return f;
}

QTextCharFormat wordFormat(const AnswerReview& review, qsizetype word)
{
    QTextCharFormat f = editFormat(review.piece(word).op);
    if (const std::optional<bool> verdict = review.verdict(word)) {
        f.setForeground(*verdict ? correctText : wrongText);
        f.setBackground(*verdict ? correctPaper : wrongPaper);
        f.setFontStrikeOut(false);
    }
    if (review.isDoubtful(word)) {
        f.setUnderlineStyle(QTextCharFormat::DotLine);
        f.setUnderlineColor(f.foreground().style() == Qt::NoBrush ? QColor(0x22, 0x22, 0x22)
                                                                  : f.foreground().color());
    }
    return f;
}

} // namespace

QList<WordSpan> fillAlignmentDocument(QTextDocument& document, const AnswerReview& review)
{
    document.clear();
    QList<WordSpan> spans(review.words().size());
    QTextCursor cursor(&document);
    cursor.beginEditBlock(); // laid out once, not after every word
    QTextCharFormat label;
    label.setForeground(labelColour);
    const QString gap = review.alignment().wordMode ? QStringLiteral(" ") : QString();
    QTextBlockFormat row;
    row.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
    QTextBlockFormat lastRow = row;
    lastRow.setBottomMargin(12);

    qsizetype word = 0;
    for (qsizetype l = 0; l < review.lines().size(); ++l) {
        const AlignedLine& line = review.lines()[l];
        for (const bool referenceRow : {true, false}) {
            if (l > 0 || !referenceRow) cursor.insertBlock();
            cursor.setBlockFormat(referenceRow ? row : lastRow);
            cursor.insertText(referenceRow ? QStringLiteral("原卷：") : QStringLiteral("答卷："), label);
            const QList<AlignedPiece>& pieces = referenceRow ? line.reference : line.answer;
            for (qsizetype p = 0; p < pieces.size(); ++p, ++word) {
                if (p > 0) cursor.insertText(gap, QTextCharFormat());
                spans[word].start = cursor.position();
                cursor.insertText(pieces[p].text, wordFormat(review, word));
                spans[word].end = cursor.position();
            }
        }
    }
    cursor.endEditBlock();
    return spans;
}

QString reviewLegendHtml()
{
    return alignmentLegendHtml() +
           QStringLiteral(
               "　<span style=\"text-decoration:underline;text-underline-style:dotted\">请核对</span>"
               "　<span style=\"color:%1;background-color:%2\">算读对</span>"
               "　<span style=\"color:%3;background-color:%4\">算读错</span>")
               .arg(correctText.name(), correctPaper.name(), wrongText.name(), wrongPaper.name());
}

} // namespace vx
