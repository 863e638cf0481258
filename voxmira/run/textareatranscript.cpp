/*
 * Passes the sink's calls on to the text area; the vx:: qualifier is needed where a member hides
 * the free function of the same name.
 */
#include "textareatranscript.h"

#include "transcriptlines.h"

#include <QPlainTextEdit>

namespace vx {

void TextAreaTranscript::replaceLastLine(const QString& text)
{
    vx::replaceLastLine(area_, text);
}

void TextAreaTranscript::appendEmptyLine()
{
    vx::appendEmptyLine(area_);
}

QStringList TextAreaTranscript::lines() const
{
    return linesOf(area_);
}

void TextAreaTranscript::setLines(const QStringList& lines)
{
    vx::setLines(area_, lines);
}

void TextAreaTranscript::clear()
{
    area_.clear();
}

} // namespace vx
