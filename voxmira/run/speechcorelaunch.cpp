#include "speechcorelaunch.h"

#include "textfile.h"

namespace vx {

pid_t startFileTranscription(const QString& commandLine, bool debugWindow, const QString& programFolder,
                             int errorOutput)
{
    return startProgram(commandLine, debugWindow ? ShowMode::Minimised : ShowMode::Hidden, programFolder,
                        errorOutput);
}

pid_t startLiveListening(const QString& commandLine, const QString& programFolder)
{
    return startProgram(commandLine, ShowMode::Minimised, programFolder);
}

bool writeRunBatch(const WritableLocations& places, const QString& coreFileName,
                   const SpeechServiceAccess& access, const FileTranscription& job, TextEncoding encoding)
{
    // The core's name is appended directly, so programFolder() must already end with a separator.
    const QString line = speechCoreCommandLine(places.programFolder() + coreFileName,
                                               fileTranscriptionSwitches(access.masked(), job));
    return writeFileWhole(places.file(QStringLiteral("runvoxmira.bat")), encodeText(line, encoding));
}

} // namespace vx
