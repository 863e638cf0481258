/*
 * Copies a datagram's text while writing out as hex whatever a terminal might act on. printable
 * walks the bytes, asks decode for the next character, and either keeps it whole or escapes a
 * single byte and tries again from the next.
 */
#include "printableline.h"

#include <cstdint>
#include <cstdio>

namespace vx::teacherconsole {

namespace {

void escape(std::string& out, unsigned char byte)
{
    // Room for backslash, x, two digits and the terminator.
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    out += text;
}

// Length of the well-formed UTF-8 sequence at the start of s and its code point; 0 when
// the bytes there are not one.
size_t decode(std::string_view s, std::uint32_t& codePoint)
{
    // s must not be empty, since the first byte is read unchecked.
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    size_t length = 0;
    std::uint32_t min = 0;
    if (lead < 0x80) return codePoint = lead, 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, min = 0x80, codePoint = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, min = 0x800, codePoint = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, min = 0x10000, codePoint = lead & 0x07;
    else
        return 0;
    if (s.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        // Each further byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC, the euro
        // sign.
        codePoint = (codePoint << 6) | (b(i) & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 AF would give 0x2F, below 0x800.
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

} // namespace

std::string printable(std::string_view datagram)
{
    std::string out;
    while (!datagram.empty()) {
        std::uint32_t codePoint = 0;
        const size_t length = decode(datagram, codePoint);
        const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
        if (length == 0 || control) {
            escape(out, static_cast<unsigned char>(datagram[0]));
            // U+0085 arrives as C2 85: C2 is escaped as a control character's first byte, then 85
            // alone is no valid start and is escaped too.
            datagram.remove_prefix(1);
        } else {
            out.append(datagram.substr(0, length));
            datagram.remove_prefix(length);
        }
    }
    return out;
}

} // namespace vx::teacherconsole
