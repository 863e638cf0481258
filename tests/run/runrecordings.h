#pragma once
// The recordings and reference the scoring run's tests share: two LibriVox sentences,
// recorded as one answer, and their text as the teacher types it.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vx::test {

inline const QString librivox =
    QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");
inline const QStringList referenceLines = {QStringLiteral("he was not an ill disposed young man"),
                                           QStringLiteral("he might even have been made amiable himself")};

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
