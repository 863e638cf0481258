/*
 * Fills the version block from compiled-in text, except for two names taken from the running
 * program's file.
 */
#include "appversion.h"

#include <QCoreApplication>
#include <QFileInfo>

TApplicationVer::TApplicationVer()
    : fileVersion_(QStringLiteral(VX_FILE_VERSION)), productVersion_(QStringLiteral(VX_FILE_VERSION)),
      productName_(QStringLiteral("Voxmira")), fileDescription_(QStringLiteral("青岚屿 AI 判分系统")),
      companyName_(QStringLiteral("Voxmira")), isVerInfo_(true)
{
    const QString path = QCoreApplication::applicationFilePath();
    originalFilename_ = QFileInfo(path).fileName();
    // baseName() stops at the first dot: "a.b.exe" gives "a".
    internalName_ = QFileInfo(path).baseName();
}
