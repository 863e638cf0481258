#include "visibletext.h"

namespace vx {

bool isBidiControl(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString visibleText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool pairedLow = QChar::isLowSurrogate(c) && i > 0 && text[i - 1].isHighSurrogate();
        const bool pairedHigh =
            QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (c == '\\')
            out += QStringLiteral("\\\\");
        else if (c == '\t')
            out += QStringLiteral("\\t");
        else if (c == '\n')
            out += QStringLiteral("\\n");
        else if (c == '\r')
            out += QStringLiteral("\\r");
        else if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            out += QStringLiteral("\\x%1").arg(int(c), 2, 16, QChar('0'));
        else if (isBidiControl(c))
            out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QChar('0'));
        else if (c >= 0xDC80 && c <= 0xDCFF && !pairedLow)
            out += QStringLiteral("\\x%1").arg(int(c - 0xDC00), 2, 16, QChar('0'));
        else if (QChar::isSurrogate(c) && !pairedLow && !pairedHigh)
            out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QChar('0'));
        else
            out += QChar(c);
    }
    return out;
}

} // namespace vx
