#include "recordingsfolder.h"

#include <QDir>
#include <QFile>

namespace vx {
namespace {

const QString folderName = QStringLiteral("mp3files");

// The files of the program's own folder, copied as far as they go (a sample that cannot
// be copied is missed, nothing more). The copies are the user's, to change or replace:
// a transcript cached beside a recording may take a reference text's place.
void copyDemoRecordings(const QString& from, const QString& to)
{
    const QDir demo(from);
    for (const QString& name : demo.entryList(QDir::Files | QDir::Readable)) {
        const QString copy = to + QChar('/') + name;
        if (QFile::copy(demo.filePath(name), copy))
            QFile::setPermissions(copy, QFile::permissions(copy) | QFile::WriteOwner);
    }
}

} // namespace

RecordingsFolder prepareRecordingsFolder(const WritableLocations& places)
{
    RecordingsFolder folder{places.folder(folderName)};
    if (QDir(folder.path).exists()) {
        folder.ok = true;
        return folder;
    }
    folder.ok = folder.created = QDir().mkpath(folder.path);
    if (folder.created && places.usesDataFolder())
        copyDemoRecordings(places.programFolder() + folderName, folder.path);
    return folder;
}

} // namespace vx
