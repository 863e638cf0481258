/*
 * Decides once, at construction, whether files go beside the program or into the user's data
 * folder, and builds paths from that stored choice. Only file() looks at the disk again, so its
 * answer can change between calls.
 */
#include "writablelocations.h"

#include "nativepath.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {
namespace {

bool canWrite(const QString& path)
{
    // AT_EACCESS tests with the effective user and group, as opening the file would.
    return faccessat(AT_FDCWD, nativeFromPath(path).constData(), W_OK, AT_EACCESS) == 0;
}

bool isRegularFile(const QString& path)
{
    struct stat info = {};
    return stat(nativeFromPath(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// Creates the folder and the missing ones above it; the last one is the user's alone,
// as the XDG base directory rules ask of folders they create.
void makeFolders(const QString& folder)
{
    const QByteArray path = nativeFromPath(folder);
    // For "/a/b/" this makes "/a" with 0755, then "/a/b" with 0700, as only the last slash has cut
    // + 1 equal to the size. Without the trailing slash "/a/b" would not be made.
    for (qsizetype cut = path.indexOf('/', 1); cut > 0; cut = path.indexOf('/', cut + 1))
        mkdir(path.left(cut).constData(), cut + 1 == path.size() ? 0700 : 0755);
}

} // namespace

WritableLocations::WritableLocations(QString programFolder)
    : programFolder_(std::move(programFolder)), dataFolder_(userDataFolder())
{
    usesDataFolder_ = !canWrite(programFolder_);
    if (usesDataFolder_) makeFolders(dataFolder_);
}

QString WritableLocations::file(const QString& name) const
{
    const QString beside = programFolder_ + name;
    if (!usesDataFolder_ || (isRegularFile(beside) && canWrite(beside))) return beside;
    return dataFolder_ + name;
}

QString WritableLocations::folder(const QString& name) const
{
    return writableFolder() + name;
}

QString WritableLocations::userDataFolder()
{
    QString base = pathFromNative(qgetenv("XDG_DATA_HOME"));
    if (!base.startsWith(QChar('/'))) base = QDir::homePath() + QStringLiteral("/.local/share");
    if (!base.endsWith(QChar('/'))) base += QChar('/');
    return base + QStringLiteral("voxmira/");
}

} // namespace vx
