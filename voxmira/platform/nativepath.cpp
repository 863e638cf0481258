/*
 * Converts between file names as bytes and QString without losing bytes that are no UTF-8. Both
 * directions copy valid runs whole and handle the odd bytes between them singly, using one escape
 * range. The functions that reach the file system go through nativeFromPath, so they accept any
 * string pathFromNative made.
 */
#include "nativepath.h"

#include <sys/stat.h>

#include <fcntl.h>

namespace vx {
namespace {

// Added to a byte from 0x80 to 0xFF, this gives its escape: 0xE9 travels as U+DCE9.
constexpr char16_t escapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at bytes[i], or 0 when none starts there.
qsizetype validSequence(QByteArrayView bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    if (lead < 0x80) return 1;
    qsizetype length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    // C0 and C1 are left out as leads, since they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // no overlong forms
        // ED B3 A9, which would spell U+DCE9, is therefore refused and travels as three escapes,
        // distinct from an escaped E9.
        if (lead == 0xED) high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off at the end is refused before its second
    // byte is read.
    if (i + length > bytes.size() || at(i + 1) < low || at(i + 1) > high) return 0;
    for (qsizetype k = 2; k < length; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return length;
}

bool isEscape(QChar c)
{
    return c.unicode() >= escapeBase + 0x80 && c.unicode() <= escapeBase + 0xFF;
}

} // namespace

QString pathFromNative(QByteArrayView bytes)
{
    QString path;
    qsizetype validFrom = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        if (const qsizetype length = validSequence(bytes, i)) {
            i += length;
            continue;
        }
        path += QString::fromUtf8(bytes.sliced(validFrom, i - validFrom));
        path += QChar(char16_t(escapeBase + static_cast<unsigned char>(bytes[i])));
        // Only one byte is skipped, so a valid sequence right after a bad byte is still found.
        validFrom = ++i;
    }
    return path + QString::fromUtf8(bytes.sliced(validFrom));
}

QByteArray nativeFromPath(const QString& path)
{
    QByteArray bytes;
    qsizetype textFrom = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        // An escape is a lone low surrogate: one after a high surrogate is half a pair.
        if (!isEscape(path[i]) || (i > 0 && path[i - 1].isHighSurrogate())) continue;
        bytes += QStringView(path).sliced(textFrom, i - textFrom).toUtf8();
        bytes += char(path[i].unicode() - escapeBase);
        textFrom = i + 1;
    }
    return bytes + QStringView(path).sliced(textFrom).toUtf8();
}

QString shownPath(const QString& path)
{
    // Each escape is one UTF-16 unit and so is its replacement, so positions stay the same.
    QString shown = path;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (isEscape(shown[i]) && !(i > 0 && shown[i - 1].isHighSurrogate()))
            shown[i] = QChar::ReplacementCharacter;
    return shown;
}

QStringList nativeArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(pathFromNative(argv[i]));
    return arguments;
}

int openNative(const QString& path, int flags, int mode)
{
    return ::open(nativeFromPath(path).constData(), flags | O_CLOEXEC, mode);
}

qint64 nativeFileSize(const QString& path)
{
    struct stat status = {};
    // Folders and devices give -1 too, which keeps an empty file's 0 distinct.
    if (stat(nativeFromPath(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return qint64(status.st_size);
}

} // namespace vx
