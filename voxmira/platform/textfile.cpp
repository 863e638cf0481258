#include "textfile.h"

#include "nativepath.h"
#include "temporarybeside.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

namespace {

// Binary bytes read as text give control characters (a NUL above all) and characters
// the encoding has no meaning for; a text has almost none of either.
bool looksLikeText(const DecodedText& decoded)
{
    qsizetype odd = 0;
    for (const QChar c : decoded.text) {
        const char16_t u = c.unicode();
        if (u == 0) return false;
        const bool control = (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != '\v') ||
                             (u >= 0x7F && u <= 0x9F);
        if (control || u == QChar::ReplacementCharacter) ++odd;
    }
    return odd * 10 <= decoded.text.size(); // at most one in ten
}

std::optional<TextFile> refuse(InputProblem* problem, InputProblem why)
{
    if (problem) *problem = why;
    return std::nullopt;
}

} // namespace

std::optional<TextFile> readTextFile(const QString& path, std::optional<TextEncoding> encoding,
                                     InputProblem* problem)
{
    if (problem) *problem = InputProblem::None;
    // Only a regular file is opened: opening a FIFO waits for a writer, for ever if none
    // comes, and opening a device can do more than read. O_NONBLOCK and the second look
    // cover a file swapped for such a thing in between.
    if (const InputProblem kind = inputFileKind(path); kind != InputProblem::None)
        return refuse(problem, kind);
    const int descriptor = openNative(path, O_RDONLY | O_NONBLOCK);
    if (descriptor < 0)
        return refuse(problem,
                      errno == ENOENT || errno == ENOTDIR ? InputProblem::Missing : InputProblem::Unreadable);
    QFile file;
    struct stat status = {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return refuse(problem, InputProblem::NotAFile);
    }
    if (status.st_size > maxTextFileBytes) {
        close(descriptor);
        return refuse(problem, InputProblem::TooLarge);
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(descriptor);
        return refuse(problem, InputProblem::Unreadable);
    }
    // A file that grows while it is read is still read no further than the bound.
    const QByteArray bytes = file.read(maxTextFileBytes + 1);
    if (bytes.size() > maxTextFileBytes) return refuse(problem, InputProblem::TooLarge);
    if (file.error() != QFileDevice::NoError) return refuse(problem, InputProblem::Unreadable);
    const DecodedText decoded = encoding ? decodeTextAs(bytes, *encoding) : decodeText(bytes);
    if (!looksLikeText(decoded)) return refuse(problem, InputProblem::NotText);
    return TextFile{splitLines(decoded.text), decoded.encoding};
}

bool writeTextFile(const QString& path, const QStringList& lines, TextEncoding encoding)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return writeFileWhole(path, encodeTextWhole(text, encoding));
}

namespace {

bool writeAllAndSync(int descriptor, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = pwrite(descriptor, bytes.constData() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return fsync(descriptor) == 0;
}

// A folder the user cannot write has no room for the temporary file, but a file in it
// that the user can write is still rewritten where it stands: over its old bytes from
// the start, then cut to the new length, so a log that only grows keeps its old lines
// even when the write is interrupted.
// A symbolic link is never followed: in such a folder the link's target is no file of
// this output's.
bool overwriteInPlace(const QByteArray& target, const QByteArray& bytes)
{
    const int descriptor = open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat info = {};
    bool written = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
                   writeAllAndSync(descriptor, bytes) && ftruncate(descriptor, bytes.size()) == 0;
    written = close(descriptor) == 0 && written;
    return written;
}

} // namespace

bool writeFileWhole(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = nativeFromPath(path);
    QByteArray temporary = QByteArray::fromStdString(files::temporaryPatternBeside(target.toStdString()));
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return (errno == EACCES || errno == EPERM) && overwriteInPlace(target, bytes);

    // The permission bits of a regular file replaced, never its setuid, setgid or sticky
    // bit, and nothing of what a symbolic link in its place points to.
    struct stat existing = {};
    mode_t mode = 0666;
    if (lstat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 0777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    bool written = fchmod(descriptor, mode) == 0 && writeAllAndSync(descriptor, bytes);
    written = close(descriptor) == 0 && written;
    if (written && rename(temporary.constData(), target.constData()) == 0) return true;
    unlink(temporary.constData());
    return false;
}

std::optional<QByteArray> readFileWhole(const QString& path, InputProblem* problem)
{
    if (problem) *problem = InputProblem::None;
    auto refused = [problem](InputProblem why) -> std::optional<QByteArray> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    // As readTextFile: only a regular file is opened, and not blocking, for one swapped in between.
    if (const InputProblem kind = inputFileKind(path); kind != InputProblem::None) return refused(kind);
    const int descriptor = openNative(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return refused(errno == ENOENT || errno == ENOTDIR ? InputProblem::Missing
                                                           : InputProblem::Unreadable);
    QFile file;
    struct stat status = {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return refused(InputProblem::NotAFile);
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(descriptor);
        return refused(InputProblem::Unreadable);
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return refused(InputProblem::Unreadable);
    return bytes;
}

} // namespace vx
