#include "outputrecord.h"

#include "nativepath.h"
#include "recordingfiles.h"
#include "textfile.h"

#include <QCryptographicHash>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {
namespace {

QString fileNameOf(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so the whole string is the name.
    return path.mid(path.lastIndexOf(QChar('/')) + 1);
}

// Size and modification time of the regular file; size -1 when there is none.
std::pair<qint64, qint64> sizeAndTime(const QString& path)
{
    struct stat info = {};
    if (stat(nativeFromPath(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return {-1, 0};
    return {info.st_size, qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Hex SHA-256 of the regular file; empty when it cannot be read.
QByteArray digestOf(const QString& path)
{
    if (nativeFileSize(path) < 0) return {};
    const int descriptor = openNative(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return {};
    QFile file;
    // Once this open succeeds QFile closes the descriptor; if it fails, closing is still up to
    // this function.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(descriptor);
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hash.addData(&file) ? hash.result().toHex() : QByteArray();
}

// The recording's name as bytes, percent-encoded so that any name fits on one line.
QByteArray encodedName(const QString& name)
{
    // A line break becomes %0A, and the result is pure ASCII, so reading it back through toLatin1
    // loses nothing.
    return nativeFromPath(name).toPercentEncoding();
}

} // namespace

QString outputRecordPath(const QString& file)
{
    const qsizetype nameStart = file.lastIndexOf(QChar('/')) + 1;
    return file.left(nameStart) +
           fittingFileName(QChar('.') + file.mid(nameStart), QStringLiteral(".voxmira"));
}

std::optional<OutputRecord> readOutputRecord(const QString& file)
{
    const std::optional<TextFile> text = readTextFile(outputRecordPath(file), TextEncoding::Utf8);
    if (!text || text->lines.value(0) != QLatin1String("[voxmira output]")) return std::nullopt;
    OutputRecord record;
    for (const QString& line : text->lines) {
        const QString key = line.section(QChar('='), 0, 0);
        const QString value = line.section(QChar('='), 1);
        if (key == QLatin1String("recording"))
            record.recording = pathFromNative(QByteArray::fromPercentEncoding(value.toLatin1()));
        else if (key == QLatin1String("size"))
            record.size = value.toLongLong();
        else if (key == QLatin1String("sha256"))
            record.sha256 = value.toLatin1();
        else if (key == QLatin1String("modified"))
            record.modified = value.toLongLong();
        else if (key == QLatin1String("language"))
            record.language = value;
        else if (key == QLatin1String("expected"))
            record.expected = value.toLatin1();
        else if (key == QLatin1String("transcript"))
            record.transcript = value.toLatin1();
        else if (key == QLatin1String("damage"))
            record.damage.append(QString::fromUtf8(QByteArray::fromPercentEncoding(value.toLatin1())));
    }
    if (record.recording.isEmpty() || record.size < 0) return std::nullopt;
    return record;
}

bool writeOutputRecord(const QString& file, OutputRecord record, FileIdentity identity)
{
    std::tie(record.size, record.modified) = sizeAndTime(file);
    record.sha256 = identity == FileIdentity::Content ? digestOf(file) : QByteArray();
    if (record.size < 0 || (identity == FileIdentity::Content && record.sha256.isEmpty())) return false;
    QByteArray text = "[voxmira output]\nrecording=" + encodedName(fileNameOf(record.recording)) +
                      "\nsize=" + QByteArray::number(record.size) + "\nsha256=" + record.sha256 +
                      "\nmodified=" + QByteArray::number(record.modified) +
                      "\nlanguage=" + record.language.toUtf8() + "\nexpected=" + record.expected +
                      (record.transcript.isEmpty() ? QByteArray() : "\ntranscript=" + record.transcript);
    for (const QString& finding : record.damage)
        text += "\ndamage=" + finding.toUtf8().toPercentEncoding();
    text += '\n';
    return writeFileWhole(outputRecordPath(file), text);
}

std::optional<OutputRecord> validOutputRecord(const QString& file)
{
    std::optional<OutputRecord> record = readOutputRecord(file);
    if (!record) return std::nullopt;
    const auto [size, modified] = sizeAndTime(file);
    if (size != record->size) return std::nullopt;
    // An empty digest marks a record identified by time, which must match to the nanosecond.
    // Otherwise the time is ignored, so a touched file with the same bytes stays valid. The size
    // test comes first and spares hashing a file whose length already differs.
    if (record->sha256.isEmpty() ? modified != record->modified : digestOf(file) != record->sha256)
        return std::nullopt;
    return record;
}

std::optional<OutputRecord> ownOutputRecord(const QString& file, const QString& recording)
{
    std::optional<OutputRecord> record = validOutputRecord(file);
    if (!record || record->recording != fileNameOf(recording)) return std::nullopt;
    return record;
}

void removeOutputRecord(const QString& file)
{
    // The result is ignored, so a record that does not exist is no error.
    unlink(nativeFromPath(outputRecordPath(file)).constData());
}

} // namespace vx
