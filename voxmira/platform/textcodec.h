#pragma once
// Text encodings of the files the application reads and writes.
//
// Reading: a byte-order mark of UTF-8, UTF-16 LE or UTF-16 BE selects that encoding.
// Without one the encoding is guessed among those a classroom meets (detectEncoding):
// UTF-8, GB18030 (a superset of GBK and GB2312) and Windows-1252 with its Latin
// relatives, so files made on Chinese and German Windows machines still read.
// Decoding and encoding go through iconv or Qt's codecs, never a table of our own.
// Writing: in the encoding a file was read in, with its mark; new text is UTF-8
// without mark.

#include <QByteArray>
#include <QString>

#include <optional>

namespace vx {

enum class TextEncoding
{
    Utf8,
    Utf8Bom,
    Utf16LE,
    Utf16BE,
    Gb18030,
    Windows1252, // also read for ISO-8859-1, of which it is a superset for text
    Iso885915,
    Windows1250,
    Iso88592,
};

struct DecodedText
{
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
    bool lossless = true; // false when some bytes had no meaning in the encoding found
};

// Reads text: the byte-order mark decides, else detectEncoding.
DecodedText decodeText(const QByteArray& bytes);

// Reads text in the given encoding (a byte-order mark of that encoding is skipped).
DecodedText decodeTextAs(const QByteArray& bytes, TextEncoding encoding);

// The encoding of text without a byte-order mark:
//  - plain ASCII, and valid UTF-8 whose letters are of the scripts a classroom meets
//    (Latin, also with combining marks as in decomposed "u" + U+0308, Chinese and
//    their punctuation), are UTF-8;
//  - otherwise libuchardet's guess when it names GB18030 or one of its subsets, or a
//    Latin single-byte encoding;
//  - otherwise GB18030 when the bytes read as GB18030 text, valid UTF-8 as UTF-8, and
//    Windows-1252 when neither (every byte means something there).
// A short GBK text whose bytes happen to be valid UTF-8 (谢谢 reads as "лл") is thus
// Chinese, and a German text saved by Windows is not taken for Chinese.
TextEncoding detectEncoding(const QByteArray& bytes);

// Encodes text in the given encoding, byte-order mark included where it has one
// (withMark false leaves it out, for text appended to a file). `lossless` is false
// when a character has no code in the encoding (it becomes "?").
QByteArray encodeText(const QString& text, TextEncoding encoding, bool withMark = true,
                      bool* lossless = nullptr);

// "UTF-8", "GB18030", "WINDOWS-1252", ...; encodingByName also takes common aliases
// (GBK, GB2312, CP1252, LATIN1, ISO-8859-1, UTF8), ignoring case.
QString encodingName(TextEncoding encoding);
std::optional<TextEncoding> encodingByName(const QString& name);

// encodeText, or UTF-8 with its mark when the encoding cannot hold the whole text (a
// Chinese transcript where a German file was read in Windows-1252): nothing is lost,
// and the mark tells every reader the file's new encoding.
QByteArray encodeTextWhole(const QString& text, TextEncoding encoding);

bool isValidUtf8(const QByteArray& bytes);

// GB18030 through iconv; invalid sequences become U+FFFD and clear `lossless`.
QString decodeGb18030(const QByteArray& bytes, bool* lossless = nullptr);
QByteArray encodeGb18030(const QString& text);

} // namespace vx
