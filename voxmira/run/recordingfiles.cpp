#include "recordingfiles.h"

#include "apppaths.h"
#include "speechcorecommand.h"

namespace vx {

QString cachedTranscriptPath(const QString& recording)
{
    return changeFileExt(recording, QStringLiteral(".txt"));
}

QString cachedWordTimesPath(const QString& recording)
{
    return changeFileExt(recording, QStringLiteral(".words.tsv"));
}

QString cachedCorrectionsPath(const QString& recording)
{
    return changeFileExt(recording, QStringLiteral(".corrections.tsv"));
}

bool isWavPath(const QString& path)
{
    return path.toLower().endsWith(QLatin1String(".wav"));
}

QString wavPathFor(const QString& recording)
{
    return isWavPath(recording) ? recording : changeFileExt(recording, QStringLiteral(".wav"));
}

bool isTextReference(const QString& path)
{
    return changeFileExt(path, QStringLiteral(".txt")).compare(path, Qt::CaseInsensitive) == 0;
}

QString referenceTranscriptPath(const QString& reference)
{
    return isTextReference(reference) ? reference : cachedTranscriptPath(reference);
}

bool hasTranscriptText(const QStringList& lines)
{
    for (const QString& line : lines)
        for (const QChar c : line)
            if (c > QChar(' ')) return true;
    return false;
}

QString converterCommandLine(const QString& source, const QString& wavPath)
{
    return QString::fromLatin1(converterFileName) + QChar(' ') + quoteArgument(source) + QChar(' ') +
           quoteArgument(wavPath);
}

} // namespace vx
