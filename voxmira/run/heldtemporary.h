#pragma once
// The temporary files of a transcription in the system's temporary folder, the expected
// text ("voxmira-expect-XXXXXX.txt") and the word record's folder ("voxmira-words-XXXXXX"),
// are never left behind. While one is in use this process holds a lock on it (flock,
// which the kernel lets go of when the process ends, however it ends) and has it noted
// for removal should a signal end the process (endonsignal.h). What a SIGKILL left is
// then known by its lock, which nobody holds, and goes at the next start of vxscore or
// Voxmira (removeLeftoverTemporaries). Plain file operations; any thread.

#include <QString>
#include <QStringList>

#include <chrono>

namespace vx {

inline constexpr char expectedTextPrefix[] = "voxmira-expect-";
inline constexpr char wordTimesPrefix[] = "voxmira-words-";

class HeldTemporary
{
public:
    // A file, or a folder with the names of the files that may come to stand in it.
    // Held and noted until the object goes, which is after the owner removed it.
    explicit HeldTemporary(const QString& path, const QStringList& filesInside = {});
    ~HeldTemporary();
    HeldTemporary(const HeldTemporary&) = delete;
    HeldTemporary& operator=(const HeldTemporary&) = delete;

private:
    int lock_ = -1;
    QList<int> notes_;
};

// Removes, from the system's temporary folder, the user's transcription temporaries that
// no process holds and that have not changed for `minimumAge` (one just made may not be
// held yet).
void removeLeftoverTemporaries(std::chrono::seconds minimumAge = std::chrono::seconds(60));

} // namespace vx
