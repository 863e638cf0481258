/*
 * Reads the expected text as UTF-8 and returns either its joined lines or a problem text that
 * quotes the path, never both.
 */
#include "expectedtextfile.h"

#include "nativepath.h"
#include "textfile.h"

#include <algorithm>

namespace vx::speechcore {

ExpectedTextFile readExpectedTextFile(const QString& path)
{
    const QString shown = QLatin1Char('"') + shownPath(path) + QLatin1Char('"');
    const std::optional<TextFile> file = readTextFile(path, TextEncoding::Utf8);
    if (!file) return {QString(), QStringLiteral("the expected text %1 cannot be read").arg(shown)};
    const QString text = file->lines.join(QChar('\n'));
    // An empty file is refused here too, since none_of is true when there are no characters.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        return {QString(), QStringLiteral("the expected text %1 holds no words").arg(shown)};
    return {text, QString()};
}

} // namespace vx::speechcore
