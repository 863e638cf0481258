#include "transcriptlines.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace vx {
namespace {

// Removes whole lines from the top until the area holds no more than the limit.
void dropOldestLines(QTextCursor& cursor)
{
    QTextDocument& document = *cursor.document();
    const qsizetype excess =
        document.characterCount() - 1 - maxTranscriptCharacters; // without the final separator
    if (excess <= 0) return;
    QTextBlock firstKept = document.findBlock(static_cast<int>(excess - 1)).next();
    if (!firstKept.isValid()) firstKept = document.lastBlock();
    cursor.setPosition(0);
    cursor.setPosition(firstKept.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Runs an edit of the area's end, following it with the view if the view was there.
template <typename Edit> void editEnd(QPlainTextEdit& area, Edit&& edit)
{
    QScrollBar* bar = area.verticalScrollBar();
    const bool following = bar->value() == bar->maximum();
    QTextCursor cursor(area.document());
    cursor.movePosition(QTextCursor::End);
    edit(cursor);
    dropOldestLines(cursor);
    if (following) bar->setValue(bar->maximum());
}

} // namespace

void makeTranscriptArea(QPlainTextEdit& area)
{
    area.setUndoRedoEnabled(false);
}

void replaceLastLine(QPlainTextEdit& area, const QString& text)
{
    editEnd(area, [&](QTextCursor& cursor) {
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(text);
    });
}

void appendEmptyLine(QPlainTextEdit& area)
{
    editEnd(area, [](QTextCursor& cursor) { cursor.insertBlock(); });
}

QStringList linesOf(const QPlainTextEdit& area)
{
    // Block by block: the area's plain text would turn no-break spaces into spaces and
    // line separators into line breaks.
    QStringList lines;
    for (QTextBlock block = area.document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

void setLines(QPlainTextEdit& area, const QStringList& lines)
{
    area.setPlainText(lines.join(QChar('\n')));
}

} // namespace vx
