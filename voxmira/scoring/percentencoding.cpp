/*
 * Turns record text into an ASCII-only form in one pass from left to right. For each position it
 * first looks for a finished "%XX" group to keep, then joins surrogate pairs into one code point,
 * and lastly either encodes or copies the character.
 */
#include "percentencoding.h"

namespace vx {
namespace {

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

bool needsEncoding(char32_t code)
{
    if (code <= 32 || code >= 128) return true;
    switch (code) {
    case '*':
    case '<':
    case '>':
    case '#':
    case '%':
    case '"':
    case '{':
    case '}':
    case '|':
    case '\\':
    case '^':
    case '[':
    case ']':
    case '`':
        return true;
    default:
        return false;
    }
}

void appendEncoded(QString& out, char32_t code)
{
    static const char hex[] = "0123456789ABCDEF";
    // For "é" (U+00E9) the UTF-8 bytes are C3 A9, so "%C3%A9" is appended.
    const QByteArray bytes = QString::fromUcs4(&code, 1).toUtf8();
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        out += QChar('%');
        out += QChar(hex[b >> 4]);
        out += QChar(hex[b & 0xF]);
    }
}

} // namespace

QString percentEncodeRecordText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The bounds test comes first, so a "%4" that ends the text is no group and becomes
        // "%254".
        if (c == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            out += text.mid(i, 3);
            i += 2;
            continue;
        }
        char32_t code = c.unicode();
        // The ++i consumes the low half too; otherwise the next round would see it as a lone
        // surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i]);
        else if (c.isSurrogate())
            code = QChar::ReplacementCharacter;
        if (needsEncoding(code))
            appendEncoded(out, code);
        else
            out += c;
    }
    return out;
}

} // namespace vx
