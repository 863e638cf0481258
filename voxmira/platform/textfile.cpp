#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vx {

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

std::optional<TextFile> readTextFile(const QString& path, std::optional<TextEncoding> encoding)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    const DecodedText decoded = encoding ? decodeTextAs(bytes, *encoding) : decodeText(bytes);
    return TextFile{splitLines(decoded.text), decoded.encoding};
}

bool writeTextFile(const QString& path, const QStringList& lines, TextEncoding encoding)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(encodeText(text, encoding)) >= 0 && file.commit();
}

} // namespace vx
