#pragma once
// The word record's files on the run's side: the one the speech core writes for a
// transcription (" /words:"), and reading a record back from any file.
//
// WordTimesFile names a file in a folder of its own in the system's temporary folder,
// readable by this user alone (the core writes the record whole through a temporary
// file beside it and a rename, so the folder is the transcription's alone too); the
// folder goes with the object, after the core has ended, or when a signal ends the
// process, and at a later start when a SIGKILL left it (heldtemporary.h). Plain file
// operations; any thread.

#include "wordtimes.h"

#include <QString>

#include <memory>
#include <optional>

class QTemporaryDir;

namespace vx {

class HeldTemporary;

// The word record in the regular file at `path`; nullopt when there is none, it is
// larger than maxWordTimesBytes, or parseWordTimes refuses it.
std::optional<WordTimes> readWordTimes(const QString& path);

class WordTimesFile
{
public:
    // wanted false (a core that does not know " /words:"): no file, path() empty.
    explicit WordTimesFile(bool wanted);
    ~WordTimesFile();
    WordTimesFile(const WordTimesFile&) = delete;
    WordTimesFile& operator=(const WordTimesFile&) = delete;

    // Where the core is to write; empty when not wanted or no folder could be made.
    QString path() const;
    // What the core wrote there (readWordTimes); nullopt without a path.
    std::optional<WordTimes> read() const;

private:
    std::unique_ptr<HeldTemporary> hold_; // let go of after the folder is removed
    std::unique_ptr<QTemporaryDir> folder_;
};

} // namespace vx
