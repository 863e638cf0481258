/*
 * Turns file bytes into QString and back, and picks an encoding when the bytes carry no byte-order
 * mark. Reading runs from decodeText, through the mark tests or detectEncoding, to decodeTextAs,
 * which uses Qt's converters for UTF-8 and UTF-16 and iconv for the rest. Writing takes the same
 * split in encodeText, and encodeTextWhole adds a UTF-8 fallback. Each step reports loss through
 * an optional `lossless` flag, and detection and the fallback depend on those flags. No state is
 * kept between calls.
 */
#include "textcodec.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <iconv.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <memory>

namespace vx {
namespace {

// Compares as unsigned because plain char may be signed, where 0xEF would read as -17. Input
// shorter than the mark never matches, so a caller may slice the mark off after a match without a
// length check.
bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < qsizetype(mark.size())) return false;
    qsizetype i = 0;
    for (unsigned char c : mark)
        if (static_cast<unsigned char>(bytes[i++]) != c) return false;
    return true;
}

// Stateless makes a sequence cut off at the end an error; otherwise the decoder would hold it
// back, waiting for more input.
QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes, bool* lossless)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // decode() returns a lazy object, and the conversion to QString does the work. The text must
    // therefore be a QString, not auto, before hasError() is asked.
    QString text = decoder.decode(bytes);
    if (lossless) *lossless = !decoder.hasError();
    return text;
}

// Runs iconv over the whole input; an invalid sequence is replaced and skipped.
class Iconv
{
public:
    // iconv_open takes the target first and the source second. It returns iconv_t(-1), not null,
    // on failure, so ok() must be checked before convert().
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (cd_ != iconv_t(-1)) iconv_close(cd_);
    }
    bool ok() const { return cd_ != iconv_t(-1); }

    // Returns false when some input could not be converted (it is skipped), or when a
    // multi-byte character is cut at the end. `skipped` tells how many input bytes an
    // error takes (at least one).
    using Skip = size_t (*)(const char* at, size_t left);
    // iconv advances src and srcLeft itself, so each pass resumes where the last one stopped. The
    // output is gathered in pieces of up to 4096 bytes, and `replacement` must already be in the
    // target encoding because it is appended unconverted.
    bool convert(
        const QByteArray& in, QByteArray& out, const QByteArray& replacement,
        Skip skipped = [](const char*, size_t) -> size_t { return 1; })
    {
        bool clean = true;
        char* src = const_cast<char*>(in.constData());
        size_t srcLeft = size_t(in.size());
        char buffer[4096];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            const int error = errno; // append may allocate and change errno
            out.append(buffer, qsizetype(dst - buffer));
            // E2BIG only means that the buffer is full: the bytes are already saved and the next
            // pass continues with an empty buffer. Any other error leaves src at the offending
            // input.
            if (rc == size_t(-1) && error != E2BIG) {
                clean = false;
                out.append(replacement);
                // The lower bound of 1 guarantees progress, so the loop ends; the upper bound
                // keeps a cut-off character from moving src past the end.
                const size_t skip = std::clamp<size_t>(skipped(src, srcLeft), 1, srcLeft);
                src += skip; // EILSEQ or EINVAL (truncated tail)
                srcLeft -= skip;
                // Puts the descriptor back in its initial state, so nothing left from the failed
                // sequence affects the input after it.
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return clean;
    }

private:
    iconv_t cd_;
};

// The iconv name of an encoding that iconv handles.
const char* iconvName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Gb18030:
        return "GB18030";
    case TextEncoding::Windows1252:
        return "CP1252";
    case TextEncoding::Iso885915:
        return "ISO-8859-15";
    case TextEncoding::Windows1250:
        return "CP1250";
    case TextEncoding::Iso88592:
        return "ISO-8859-2";
    // The UTF encodings have no name here. decodeTextAs and encodeText handle them in their own
    // cases before asking for one, so iconv_open is not given this null.
    default:
        return nullptr;
    }
}

// Goes through UTF-8, and the replacement is U+FFFD written in UTF-8. One byte is skipped per
// error, so the GB18030 input FF 41 gives U+FFFD and then "A". If iconv lacks the encoding, the
// text is empty and `lossless` is false.
QString decodeIconv(const char* from, const QByteArray& bytes, bool* lossless)
{
    Iconv conv("UTF-8", from);
    QByteArray utf8;
    const bool clean = conv.ok() && conv.convert(bytes, utf8, QByteArrayLiteral("\xEF\xBF\xBD"));
    if (lossless) *lossless = clean;
    return QString::fromUtf8(utf8);
}

QByteArray encodeIconv(const char* to, const QString& text, bool* lossless)
{
    Iconv conv(to, "UTF-8");
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    // A character that has no code becomes one "?", whatever the length of its UTF-8.
    const auto wholeCharacter = [](const char* at, size_t) -> size_t {
        const auto lead = static_cast<unsigned char>(*at);
        // The lead byte gives the length: "中" is E4 B8 AD, and 0xE4 gives 3. Skipping one byte
        // instead would leave B8 and AD to fail in turn and write three "?".
        return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    };
    const bool clean = conv.ok() && conv.convert(utf8, out, QByteArrayLiteral("?"), wholeCharacter);
    if (lossless) *lossless = clean;
    return out;
}

// Letters and signs of Latin and Chinese text and their punctuation: what valid UTF-8
// from a classroom holds. Anything else (Cyrillic, Greek, C1 controls, box drawing,
// private use) is what a legacy file read as UTF-8 by chance looks like.
bool classroomCharacter(char32_t c)
{
    // Of the control characters below 0x20, only those found in ordinary text files pass. U+0080
    // to U+009F fall between this test and the first range below, so they are refused.
    if (c < 0x80) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    return (c >= 0xA0 && c <= 0x24F) ||                   // Latin-1 Supplement, Latin Extended-A and -B
           (c >= 0x1E00 && c <= 0x1EFF) ||                // Latin Extended Additional
           (c >= 0x2000 && c <= 0x206F) ||                // General Punctuation
           (c >= 0x20A0 && c <= 0x20CF) ||                // currency signs
           (c >= 0x2100 && c <= 0x214F) ||                // letterlike symbols
           (c >= 0x3000 && c <= 0x30FF) ||                // CJK punctuation, kana
           (c >= 0x3400 && c <= 0x4DBF) ||                // CJK Extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||                // CJK Unified Ideographs
           (c >= 0xF900 && c <= 0xFAFF) ||                // CJK Compatibility Ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||                // CJK Compatibility Forms
           (c >= 0xFF00 && c <= 0xFFEF) ||                // full-width forms
           c == 0xFEFF || (c >= 0x20000 && c <= 0x3FFFF); // CJK Extensions B and later
}

bool latinLetter(char32_t c)
{
    // The multiplication sign U+00D7 and the division sign U+00F7 lie among the letters but are
    // not letters, so a combining mark after them does not count as an accent.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF);
}

bool combiningMark(char32_t c)
{
    return c >= 0x300 && c <= 0x36F; // Combining Diacritical Marks
}

// Latin letters may carry combining marks, as text in Unicode's decomposed form does
// ("u" + U+0308 for "ü", written by some editors and by macOS); a mark after anything
// else is not classroom text.
bool classroomText(const QString& text)
{
    // Zero is neither a letter nor a mark, so a text that starts with a combining mark is refused.
    char32_t previous = 0;
    // Whole code points are needed: in UTF-16 a CJK Extension B character is two surrogates, and
    // classroomCharacter accepts neither.
    for (const char32_t c : text.toUcs4()) {
        const bool marksLetter = combiningMark(c) && (latinLetter(previous) || combiningMark(previous));
        if (!marksLetter && !classroomCharacter(c)) return false;
        previous = c; // a mark kept here follows a letter, so the next may follow it
    }
    return true;
}

// Also true for empty input, so detectEncoding calls an empty file UTF-8.
bool plainAscii(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// libuchardet's guess in upper case; empty when it has none.
QByteArray guessCharset(const QByteArray& bytes)
{
    // uchardet_t is itself a pointer type, hence remove_pointer_t. The deleter frees the detector
    // on every return path.
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                            uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.constData(), size_t(bytes.size())) != 0)
        return {};
    // Tells the detector that the input is complete, so it settles on a charset before it is asked
    // for one.
    uchardet_data_end(detector.get());
    // The name belongs to the detector, so it is copied before the detector is freed. Upper case
    // lets fromCharsetGuess compare exactly.
    return QByteArray(uchardet_get_charset(detector.get())).toUpper();
}

// Other guesses, UTF-8 and Cyrillic ones among them, give nullopt and leave the choice to
// detectEncoding's own tests.
std::optional<TextEncoding> fromCharsetGuess(const QByteArray& charset)
{
    if (charset == "GB18030" || charset == "GBK" || charset == "GB2312" || charset == "HZ-GB-2312")
        return TextEncoding::Gb18030;
    if (charset == "WINDOWS-1252" || charset == "ISO-8859-1") return TextEncoding::Windows1252;
    if (charset == "ISO-8859-15") return TextEncoding::Iso885915;
    if (charset == "WINDOWS-1250") return TextEncoding::Windows1250;
    if (charset == "ISO-8859-2") return TextEncoding::Iso88592;
    return std::nullopt;
}

} // namespace

bool isValidUtf8(const QByteArray& bytes)
{
    bool lossless = false;
    decodeWith(QStringConverter::Utf8, bytes, &lossless);
    return lossless;
}

QString decodeGb18030(const QByteArray& bytes, bool* lossless)
{
    return decodeIconv("GB18030", bytes, lossless);
}

QByteArray encodeGb18030(const QString& text)
{
    return encodeIconv("GB18030", text, nullptr);
}

// The order matters, as each test is less certain than the ones before it. The bytes D0 BB D0 BB
// are valid UTF-8 for U+043B twice, but that is Cyrillic, so classroomText refuses it and the
// later tests get their turn.
TextEncoding detectEncoding(const QByteArray& bytes)
{
    if (plainAscii(bytes)) return TextEncoding::Utf8;
    const bool utf8 = isValidUtf8(bytes);
    if (utf8 && classroomText(QString::fromUtf8(bytes))) return TextEncoding::Utf8;
    // An accepted guess wins even over valid UTF-8, because only UTF-8 with unexpected characters
    // gets this far.
    if (const std::optional<TextEncoding> guess = fromCharsetGuess(guessCharset(bytes))) return *guess;
    bool clean = false;
    const QString chinese = decodeGb18030(bytes, &clean);
    if (clean && classroomText(chinese)) return TextEncoding::Gb18030;
    if (utf8) return TextEncoding::Utf8;
    // Bytes that are not UTF-8 but convert to GB18030 without error count as GB18030, even when
    // classroomText refused the characters.
    return clean ? TextEncoding::Gb18030 : TextEncoding::Windows1252;
}

DecodedText decodeTextAs(const QByteArray& bytes, TextEncoding encoding)
{
    DecodedText result;
    // The requested encoding is reported even if the bytes differ: with Utf8, a mark is skipped
    // but the result still says Utf8, so encoding with it writes no mark.
    result.encoding = encoding;
    switch (encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom: {
        const bool marked = startsWith(bytes, {0xEF, 0xBB, 0xBF});
        result.text = decodeWith(QStringConverter::Utf8, QByteArrayView(bytes).sliced(marked ? 3 : 0),
                                 &result.lossless);
        break;
    }
    case TextEncoding::Utf16LE:
        result.text = decodeWith(QStringConverter::Utf16LE,
                                 QByteArrayView(bytes).sliced(startsWith(bytes, {0xFF, 0xFE}) ? 2 : 0),
                                 &result.lossless);
        break;
    case TextEncoding::Utf16BE:
        result.text = decodeWith(QStringConverter::Utf16BE,
                                 QByteArrayView(bytes).sliced(startsWith(bytes, {0xFE, 0xFF}) ? 2 : 0),
                                 &result.lossless);
        break;
    default:
        result.text = decodeIconv(iconvName(encoding), bytes, &result.lossless);
        break;
    }
    return result;
}

DecodedText decodeText(const QByteArray& bytes)
{
    // The three marks start with different bytes, so at most one matches. Reporting Utf8Bom, not
    // Utf8, is what lets a later encodeText restore the mark.
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) return decodeTextAs(bytes, TextEncoding::Utf8Bom);
    if (startsWith(bytes, {0xFF, 0xFE})) return decodeTextAs(bytes, TextEncoding::Utf16LE);
    if (startsWith(bytes, {0xFE, 0xFF})) return decodeTextAs(bytes, TextEncoding::Utf16BE);
    return decodeTextAs(bytes, detectEncoding(bytes));
}

QByteArray encodeText(const QString& text, TextEncoding encoding, bool withMark, bool* lossless)
{
    // The Unicode cases leave this true; encodeIconv overwrites it for the others.
    if (lossless) *lossless = true;
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        return (withMark ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const auto flags = withMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default;
        QStringEncoder encoder(
            encoding == TextEncoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, flags);
        // encode() is lazy too: the conversion to QByteArray happens in this return, while the
        // encoder still exists.
        return encoder.encode(text);
    }
    default:
        return encodeIconv(iconvName(encoding), text, lossless);
    }
}

QByteArray encodeTextWhole(const QString& text, TextEncoding encoding)
{
    bool lossless = true;
    QByteArray bytes = encodeText(text, encoding, true, &lossless);
    // A lossy first result is dropped and the text is encoded afresh, so no "?" is kept: "中" for
    // Windows-1252 comes out as EF BB BF E4 B8 AD.
    return lossless ? bytes : encodeText(text, TextEncoding::Utf8Bom);
}

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf8Bom:
        // encodingByName has no entry for this name, while it reads the other names back to the
        // same encoding.
        return QStringLiteral("UTF-8 (BOM)");
    case TextEncoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case TextEncoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case TextEncoding::Gb18030:
        return QStringLiteral("GB18030");
    case TextEncoding::Windows1252:
        return QStringLiteral("WINDOWS-1252");
    case TextEncoding::Iso885915:
        return QStringLiteral("ISO-8859-15");
    case TextEncoding::Windows1250:
        return QStringLiteral("WINDOWS-1250");
    case TextEncoding::Iso88592:
        return QStringLiteral("ISO-8859-2");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

std::optional<TextEncoding> encodingByName(const QString& name)
{
    // The table's keys must be upper case to match: " gbk " becomes "GBK" and gives Gb18030. An
    // empty or unknown name gives nullopt.
    const QString key = name.trimmed().toUpper();
    const std::pair<const char*, TextEncoding> names[] = {
        {"UTF-8", TextEncoding::Utf8},
        {"UTF8", TextEncoding::Utf8},
        {"UTF-16LE", TextEncoding::Utf16LE},
        {"UTF-16BE", TextEncoding::Utf16BE},
        {"GB18030", TextEncoding::Gb18030},
        {"GBK", TextEncoding::Gb18030},
        {"GB2312", TextEncoding::Gb18030},
        {"CP936", TextEncoding::Gb18030},
        {"WINDOWS-1252", TextEncoding::Windows1252},
        {"CP1252", TextEncoding::Windows1252},
        {"ISO-8859-1", TextEncoding::Windows1252},
        {"LATIN1", TextEncoding::Windows1252},
        {"ISO-8859-15", TextEncoding::Iso885915},
        {"LATIN9", TextEncoding::Iso885915},
        {"WINDOWS-1250", TextEncoding::Windows1250},
        {"CP1250", TextEncoding::Windows1250},
        {"ISO-8859-2", TextEncoding::Iso88592},
        {"LATIN2", TextEncoding::Iso88592},
    };
    for (const auto& [text, encoding] : names)
        if (key == QLatin1String(text)) return encoding;
    return std::nullopt;
}

} // namespace vx
