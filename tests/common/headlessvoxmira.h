#pragma once
// Prepares a QProcess to run the real voxmira program headless, as tests start it: the
// offscreen platform, SDL's dummy audio driver, messages on standard error, in the
// given working directory (where it keeps "labcfg.dll").

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace vx::test {

inline void prepareHeadlessVoxmira(QProcess& process, const QString& workingDirectory)
{
    process.setWorkingDirectory(workingDirectory);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("VOXMIRA_MESSAGES", "stderr");
    process.setProcessEnvironment(env);
}

} // namespace vx::test
