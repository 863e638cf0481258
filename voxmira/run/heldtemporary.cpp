#include "heldtemporary.h"

#include "endonsignal.h"
#include "nativepath.h"

#include <QDir>

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {
namespace {

// Removes the entries of the folder open as `descriptor` (no deeper: a transcription's
// folder holds files only), then the folder.
void removeFolder(int descriptor, const QByteArray& path)
{
    if (DIR* folder = fdopendir(dup(descriptor))) {
        while (const dirent* entry = readdir(folder))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                unlinkat(dirfd(folder), entry->d_name, 0);
        closedir(folder);
    }
    rmdir(path.constData());
}

} // namespace

HeldTemporary::HeldTemporary(const QString& path, const QStringList& filesInside)
{
    const QByteArray native = nativeFromPath(path);
    const bool folder = !filesInside.isEmpty();
    lock_ = open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (folder ? O_DIRECTORY : 0));
    if (lock_ >= 0) flock(lock_, LOCK_SH);
    for (const QString& file : filesInside)
        notes_.append(removedonsignal::note(nativeFromPath(path + QChar('/') + file)));
    notes_.append(removedonsignal::note(native, folder));
}

HeldTemporary::~HeldTemporary()
{
    for (const int note : notes_)
        removedonsignal::forget(note);
    if (lock_ >= 0) close(lock_);
}

void removeLeftoverTemporaries(std::chrono::seconds minimumAge)
{
    const QByteArray folder = nativeFromPath(QDir::tempPath()) + '/';
    DIR* listing = opendir(folder.constData());
    if (!listing) return;
    const time_t changedBefore = time(nullptr) - time_t(minimumAge.count());
    while (const dirent* entry = readdir(listing)) {
        const QByteArray name(entry->d_name);
        const bool words = name.startsWith(wordTimesPrefix);
        if (!words && !(name.startsWith(expectedTextPrefix) && name.endsWith(".txt"))) continue;
        const QByteArray path = folder + name;
        struct stat info = {};
        if (lstat(path.constData(), &info) != 0 || info.st_uid != geteuid() ||
            info.st_mtime > changedBefore || (words ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)))
            continue;
        const int descriptor = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK |
                                                          (words ? O_DIRECTORY : 0));
        if (descriptor < 0) continue;
        // Held by a running transcription's process: not a leftover.
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            if (words)
                removeFolder(descriptor, path);
            else
                unlink(path.constData());
        }
        close(descriptor);
    }
    closedir(listing);
}

} // namespace vx
