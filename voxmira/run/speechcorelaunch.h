#pragma once
// Starting the speech core, and the batch file "runvoxmira.bat" beside the program (or
// in the user's data folder when the program folder is read-only).
// The core is started without waiting; the caller waits for the end of the process it
// started (transcriptionsteps.h).

#include "processcontrol.h"
#include "speechcorecommand.h"
#include "textcodec.h"
#include "writablelocations.h"

namespace vx {

// Starts a file transcription. With debugWindow (the debug menu item ticked) the
// core's output is appended to the log "nimbrelspeechcore.exe.log" (see ShowMode),
// otherwise it is discarded; its standard error goes to `errorOutput` when given.
// Returns the process identifier, or -1.
pid_t startFileTranscription(const QString& commandLine, bool debugWindow, const QString& programFolder,
                             int errorOutput = -1);

// Starts live listening; its output always goes to the log.
pid_t startLiveListening(const QString& commandLine, const QString& programFolder);

// Writes the file-transcription command line of the core coreFileName in the program's
// folder, key masked, without a line break, as the whole content of "runvoxmira.bat",
// replacing any earlier file (whole or not at all). The file is a record for the
// administrator; nothing runs it. false when it could not be written.
bool writeRunBatch(const WritableLocations& places, const QString& coreFileName,
                   const SpeechServiceAccess& access, const FileTranscription& job, TextEncoding encoding);

} // namespace vx
