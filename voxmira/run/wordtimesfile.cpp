#include "wordtimesfile.h"

#include "heldtemporary.h"
#include "nativepath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

std::optional<WordTimes> readWordTimes(const QString& path)
{
    // Not blocking: a FIFO in the record's place never holds the reader.
    const int descriptor = openNative(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    QFile file;
    struct stat status = {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxWordTimesBytes ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(descriptor);
        return std::nullopt;
    }
    // One byte more than a record may have: a file that grew since is refused too.
    const QByteArray bytes = file.read(maxWordTimesBytes + 1);
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return parseWordTimes(bytes);
}

WordTimesFile::WordTimesFile(bool wanted)
{
    if (!wanted) return;
    // QTemporaryDir makes the folder accessible to its owner alone.
    folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QChar('/') + QLatin1String(wordTimesPrefix) +
                                              QStringLiteral("XXXXXX"));
    if (!folder_->isValid()) {
        folder_.reset();
        return;
    }
    hold_ = std::make_unique<HeldTemporary>(folder_->path(), QStringList{QStringLiteral("words.tsv")});
}

WordTimesFile::~WordTimesFile() = default;

QString WordTimesFile::path() const
{
    return folder_ ? folder_->filePath(QStringLiteral("words.tsv")) : QString();
}

std::optional<WordTimes> WordTimesFile::read() const
{
    return folder_ ? readWordTimes(path()) : std::nullopt;
}

} // namespace vx
