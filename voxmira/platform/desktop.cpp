#include "desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace vx {

bool openWithDesktop(const QString& target)
{
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target)
                                                : QUrl::fromUserInput(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool showInFileBrowser(const QString& filePath)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

} // namespace vx
