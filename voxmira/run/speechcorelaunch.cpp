#include "speechcorelaunch.h"

#include <QSaveFile>

namespace vx {

pid_t startFileTranscription(const QString& commandLine, bool debugWindow, const QString& programFolder)
{
    return startProgram(commandLine, debugWindow ? ShowMode::Minimised : ShowMode::Hidden, programFolder);
}

pid_t startLiveListening(const QString& commandLine, const QString& programFolder)
{
    return startProgram(commandLine, ShowMode::Minimised, programFolder);
}

bool writeRunBatch(const QString& programFolder, const QString& coreFileName,
                   const SpeechServiceAccess& access, const FileTranscription& job, TextEncoding encoding)
{
    const QString line =
        speechCoreCommandLine(programFolder + coreFileName, fileTranscriptionSwitches(access.masked(), job));
    QSaveFile file(programFolder + QStringLiteral("runvoxmira.bat"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encodeText(line, encoding));
    return file.commit();
}

} // namespace vx
