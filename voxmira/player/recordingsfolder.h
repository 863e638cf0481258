#pragma once
// The recordings folder "mp3files" that the player lists and the file browsers open.
// It is beside the program, or in the user's data folder when the program folder is
// read-only (writablelocations.h). Made there for the first time, it starts with copies
// of the demo recordings and reference texts that come in the program's own "mp3files",
// so an installed program shows the same samples as a fresh build.

#include "writablelocations.h"

#include <QString>

namespace vx {

struct RecordingsFolder
{
    QString path;         // no trailing separator
    bool created = false; // it was not there before
    bool ok = false;      // it is there now
};

RecordingsFolder prepareRecordingsFolder(const WritableLocations& places);

} // namespace vx
