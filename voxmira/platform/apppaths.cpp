/*
 * Splits paths at the last "/", the separator Qt uses on every platform; a backslash is not
 * recognised.
 */
#include "apppaths.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vx {

QString programPath()
{
    return QCoreApplication::applicationFilePath();
}

QString programFolder()
{
    return extractFilePath(programPath());
}

QString extractFilePath(const QString& path)
{
    // Without a "/" lastIndexOf gives -1, so the count is 0 and the result empty.
    return path.left(path.lastIndexOf(QChar('/')) + 1);
}

QString extractFileName(const QString& path)
{
    return path.mid(path.lastIndexOf(QChar('/')) + 1);
}

QString changeFileExt(const QString& path, const QString& extension)
{
    const qsizetype nameStart = path.lastIndexOf(QChar('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QChar('.'));
    // A dot before nameStart belongs to a folder, as in "/a.b/c".
    if (dot < nameStart) return path + extension;
    return path.left(dot) + extension;
}

} // namespace vx
