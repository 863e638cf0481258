#include "recordingfiles.h"

#include "apppaths.h"
#include "nativepath.h"
#include "speechcorecommand.h"

#include <QCryptographicHash>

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
    // "a.WAV" comes back unchanged, capitals included; "a.mp3" gives "a.wav".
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
    // One character above U+0020 is enough. Empty lines, spaces and tabs count as nothing, but an
    // ideographic space (U+3000) counts as text.
    for (const QString& line : lines)
        for (const QChar c : line)
            if (c > QChar(' ')) return true;
    return false;
}

QString fittingFileName(const QString& name, const QString& ending)
{
    const QByteArray bytes = nativeFromPath(name), end = nativeFromPath(ending);
    if (bytes.size() + end.size() <= maxFileNameBytes) return name + ending;
    const QByteArray digest =
        QCryptographicHash::hash(bytes + end, QCryptographicHash::Sha256).toHex().left(16);
    qsizetype cut = maxFileNameBytes - end.size() - 1 - digest.size();
    while (cut > 0 && (quint8(bytes[cut]) & 0xC0) == 0x80) // not inside a UTF-8 character
        --cut;
    return pathFromNative(bytes.left(cut)) + QChar('~') + QString::fromLatin1(digest) + ending;
}

QString converterCommandLine(const QString& source, const QString& wavPath)
{
    return QString::fromLatin1(converterFileName) + QChar(' ') + quoteArgument(source) + QChar(' ') +
           quoteArgument(wavPath);
}

} // namespace vx
