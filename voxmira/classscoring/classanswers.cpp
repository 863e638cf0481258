#include "classanswers.h"

#include "classtranscripts.h"
#include "nativepath.h"
#include "outputrecord.h"
#include "recordingfiles.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vx {
namespace {

namespace fs = std::filesystem;

QString absolute(const QString& path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QChar('/') + path);
}

bool isAnswerName(const QString& path)
{
    return isRecordingPath(path) || path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

// The candidate files below the folder; a folder that cannot be read is passed over.
QStringList candidates(const QString& folder)
{
    QStringList found;
    std::error_code error;
    fs::recursive_directory_iterator it(nativeFromPath(folder).toStdString(),
                                        fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        const QString path = pathFromNative(QByteArrayView(it->path().native()));
        std::error_code kindError;
        if (it->is_regular_file(kindError) && !it->is_symlink(kindError) && isAnswerName(path))
            found.append(path);
    }
    return found;
}

// What scoring kept beside the recording: its transcript, and its WAV copy where
// Voxmira's record says so.
void addOutputsOf(const QString& recording, QSet<QString>& kept)
{
    kept.insert(cachedTranscriptPath(recording));
    const QString copy = wavPathFor(recording);
    if (copy != recording && ownOutputRecord(copy, recording)) kept.insert(copy);
}

} // namespace

ClassAnswers listClassAnswers(const QString& folder, const QString& reference)
{
    const QString root = absolute(folder);
    std::error_code error;
    const fs::file_status status = fs::status(nativeFromPath(root).toStdString(), error);
    if (folder.trimmed().isEmpty() || !fs::exists(status))
        return {.problem = QStringLiteral("找不到答卷文件夹：") + folder};
    if (!fs::is_directory(status)) return {.problem = QStringLiteral("不是文件夹：") + folder};

    const QStringList files = candidates(root);
    QSet<QString> kept;
    if (!reference.trimmed().isEmpty()) {
        const QString ownReference = absolute(reference);
        kept.insert(ownReference);
        addOutputsOf(ownReference, kept);
    }
    for (const QString& file : files)
        if (isRecordingPath(file)) addOutputsOf(file, kept);

    ClassAnswers answers{.folder = root};
    for (const QString& file : files)
        if (!kept.contains(file)) answers.paths.append(file);
    std::sort(answers.paths.begin(), answers.paths.end(),
              [](const QString& a, const QString& b) { return nativeFromPath(a) < nativeFromPath(b); });
    if (answers.paths.isEmpty())
        answers.problem = QStringLiteral("%1 里没有答卷（.mp3、.wav、.txt）").arg(folder);
    return answers;
}

} // namespace vx
