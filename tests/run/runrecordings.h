#pragma once
// The program folder, recordings and reference the scoring run's tests share: two
// LibriVox sentences, recorded as one answer, and their text as the teacher types it.

#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vx::test {

inline const QString librivox =
    QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");
inline const QStringList referenceLines = {QStringLiteral("he was not an ill disposed young man"),
                                           QStringLiteral("he might even have been made amiable himself")};

// Makes `folder` a program folder as the program finds its own, and the working
// directory: the speech core (`corePath`) and the converter beside the program, the
// class's recordings in "mp3files", the recognition cache in the folder.
inline void prepareProgramFolder(const QString& folder, const QString& corePath)
{
    QDir::setCurrent(folder);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder + QStringLiteral("cache")));
    QDir(folder).mkdir(QStringLiteral("mp3files"));
    QFile::link(corePath, folder + QStringLiteral("nimbrelspeechcore.exe"));
    QFile::link(QStringLiteral(VX_PROGRAM_DIR "/mp3towav.exe"), folder + QStringLiteral("mp3towav.exe"));
}

// The reference's text at `path`, as the teacher types it (CR LF lines).
inline QString writeReferenceText(const QString& path)
{
    writeBytes(path, referenceLines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    return path;
}

inline bool shell(const QString& command)
{
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}) == 0;
}

// The two sentences of the reference as one recording at `target` (WAV, or MP3 by its
// name); empty when it could not be made.
inline QString readingRecording(const QString& target)
{
    const QString wav = target + QStringLiteral(".tmp.wav");
    const bool made =
        shell(QStringLiteral("sox '%1' '%2' '%3'")
                  .arg(librivox + QStringLiteral("0880.wav"), librivox + QStringLiteral("0930.wav"), wav)) &&
        (target.endsWith(QLatin1String(".mp3"))
             ? shell(QStringLiteral("lame --quiet -b 64 '%1' '%2'").arg(wav, target))
             : QFile::rename(wav, target));
    QFile::remove(wav);
    return made ? target : QString();
}

} // namespace vx::test
