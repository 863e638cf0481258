#include "expectedlines.h"

#include "heldtemporary.h"
#include "recordingfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryFile>

namespace vx {

ExpectedLines::ExpectedLines(const QStringList& referenceLines)
{
    qsizetype end = referenceLines.size();
    while (end > 0 && !hasTranscriptText({referenceLines[end - 1]}))
        --end;
    for (qsizetype i = 0; i < end; ++i)
        bytes_ += referenceLines[i].toUtf8() + '\n';
    if (!bytes_.isEmpty()) digest_ = QCryptographicHash::hash(bytes_, QCryptographicHash::Sha256).toHex();
}

ExpectedLinesFile::ExpectedLinesFile(const ExpectedLines& text)
{
    if (text.isNone()) return;
    // QTemporaryFile makes the file readable and writable by its owner alone.
    file_ = std::make_unique<QTemporaryFile>(
        QDir::tempPath() + QChar('/') + QLatin1String(expectedTextPrefix) + QStringLiteral("XXXXXX.txt"));
    if (!file_->open()) {
        file_.reset();
        return;
    }
    hold_ = std::make_unique<HeldTemporary>(file_->fileName());
    if (file_->write(text.bytes()) != text.bytes().size() || !file_->flush()) file_.reset();
}

ExpectedLinesFile::~ExpectedLinesFile() = default;

QString ExpectedLinesFile::path() const
{
    return file_ ? file_->fileName() : QString();
}

} // namespace vx
