#include "desktop.h"

#include "nativepath.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <unistd.h>

namespace vx {
namespace {

// A file URL of the path's very bytes (percent-encoded), also where they are no UTF-8.
QUrl fileUrl(const QString& path)
{
    const QByteArray absolute = nativeFromPath(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    return QUrl::fromEncoded("file://" + QUrl::toPercentEncoding(absolute, "/"));
}

} // namespace

bool openWithDesktop(const QString& target)
{
    if (!target.isEmpty() && access(nativeFromPath(target).constData(), F_OK) == 0)
        return QDesktopServices::openUrl(fileUrl(target));
    const QUrl url(target, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && QDesktopServices::openUrl(url);
}

bool showInFileBrowser(const QString& filePath)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

} // namespace vx
