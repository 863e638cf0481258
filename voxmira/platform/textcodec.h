#pragma once
// Text encodings of the files the application reads and writes.
//
// Reading: a byte-order mark of UTF-8, UTF-16 LE or UTF-16 BE selects that encoding;
// without one, valid UTF-8 is UTF-8 and anything else is the legacy code page
// GB18030 (a superset of GBK), so files made by the Windows program still read.
// Writing: in the encoding a file was read in, with its mark; new text is UTF-8
// without mark.

#include <QByteArray>
#include <QString>

namespace vx {

enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Gb18030 };

struct DecodedText
{
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
    bool lossless = true; // false when some bytes had no meaning in the encoding found
};

DecodedText decodeText(const QByteArray& bytes);

// Encodes text in the given encoding, byte-order mark included where it has one.
QByteArray encodeText(const QString& text, TextEncoding encoding);

bool isValidUtf8(const QByteArray& bytes);

// GB18030 through iconv; invalid sequences become U+FFFD and clear `lossless`.
QString decodeGb18030(const QByteArray& bytes, bool* lossless = nullptr);
QByteArray encodeGb18030(const QString& text);

} // namespace vx
