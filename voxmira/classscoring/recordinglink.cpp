#include "recordinglink.h"

#include "nativepath.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vx {

QString recordingLink(const QString& recording, const QString& reportPath)
{
    const QString folder = QFileInfo(reportPath).absolutePath();
    const QString relative = QDir(folder).relativeFilePath(QFileInfo(recording).absoluteFilePath());
    if (QDir::isAbsolutePath(relative)) return QUrl::fromLocalFile(relative).toString(QUrl::FullyEncoded);
    return QString::fromLatin1(nativeFromPath(relative).toPercentEncoding("/"));
}

} // namespace vx
