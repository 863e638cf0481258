/*
 * Fills the key and the region independently, each from its environment variable or else from the
 * ini file, so the two may come from different sources.
 */
#include "speechserviceaccess.h"

#include "inifile.h"

namespace vx {
namespace {

QString setting(const char* variable, const IniFile& file, const QString& key)
{
    const QString fromEnvironment = qEnvironmentVariable(variable);
    // A variable that is set but empty counts as unset and cannot blank out a value in the file.
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return file.readString(QStringLiteral("speechservice"), key, {});
}

} // namespace

SpeechServiceAccess SpeechServiceAccess::load(const QString& programFolder)
{
    const IniFile file(programFolder + QStringLiteral("speechservice.ini"));
    return {setting("VOXMIRA_SPEECH_KEY", file, QStringLiteral("key")),
            setting("VOXMIRA_SPEECH_REGION", file, QStringLiteral("region"))};
}

SpeechServiceAccess SpeechServiceAccess::masked() const
{
    return {key.isEmpty() ? QString() : QStringLiteral("***"), region};
}

} // namespace vx
