#include "textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <iconv.h>

namespace vx {
namespace {

bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char c : mark)
        if (static_cast<unsigned char>(bytes[i++]) != c)
            return false;
    return true;
}

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes, bool* lossless)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (lossless)
        *lossless = !decoder.hasError();
    return text;
}

// Runs iconv over the whole input; on an invalid sequence `onInvalid` decides
// what to emit and how many input bytes to skip.
class Iconv
{
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (cd_ != iconv_t(-1))
            iconv_close(cd_);
    }
    bool ok() const { return cd_ != iconv_t(-1); }

    // Returns false when some input could not be converted (it is skipped).
    bool convert(const QByteArray& in, QByteArray& out, const QByteArray& replacement)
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
            if (rc == size_t(-1) && error != E2BIG) {
                clean = false;
                out.append(replacement);
                ++src; // EILSEQ or EINVAL (truncated tail): skip one byte
                --srcLeft;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return clean;
    }

private:
    iconv_t cd_;
};

} // namespace

bool isValidUtf8(const QByteArray& bytes)
{
    bool lossless = false;
    decodeWith(QStringConverter::Utf8, bytes, &lossless);
    return lossless;
}

QString decodeGb18030(const QByteArray& bytes, bool* lossless)
{
    Iconv conv("UTF-8", "GB18030");
    QByteArray utf8;
    bool clean = conv.ok() && conv.convert(bytes, utf8, QByteArrayLiteral("\xEF\xBF\xBD"));
    if (lossless)
        *lossless = clean;
    return QString::fromUtf8(utf8);
}

QByteArray encodeGb18030(const QString& text)
{
    Iconv conv("GB18030", "UTF-8");
    QByteArray out;
    if (conv.ok())
        conv.convert(text.toUtf8(), out, QByteArrayLiteral("?"));
    return out;
}

DecodedText decodeText(const QByteArray& bytes)
{
    DecodedText result;
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        result.encoding = TextEncoding::Utf8Bom;
        result.text = decodeWith(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3), &result.lossless);
    } else if (startsWith(bytes, {0xFF, 0xFE})) {
        result.encoding = TextEncoding::Utf16LE;
        result.text = decodeWith(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2), &result.lossless);
    } else if (startsWith(bytes, {0xFE, 0xFF})) {
        result.encoding = TextEncoding::Utf16BE;
        result.text = decodeWith(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2), &result.lossless);
    } else if (isValidUtf8(bytes)) {
        result.encoding = TextEncoding::Utf8;
        result.text = QString::fromUtf8(bytes);
    } else {
        result.encoding = TextEncoding::Gb18030;
        result.text = decodeGb18030(bytes, &result.lossless);
    }
    return result;
}

QByteArray encodeText(const QString& text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf16LE: {
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return encoder.encode(text);
    }
    case TextEncoding::Utf16BE: {
        QStringEncoder encoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        return encoder.encode(text);
    }
    case TextEncoding::Gb18030:
        return encodeGb18030(text);
    }
    return text.toUtf8();
}

} // namespace vx
