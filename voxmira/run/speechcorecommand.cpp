#include "speechcorecommand.h"

namespace vx {

QString quoteArgument(const QString& text)
{
    QString quoted(QChar('"'));
    qsizetype backslashes = 0;
    for (const QChar c : text) {
        if (c == QChar('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QChar('"'))
            quoted += QString(2 * backslashes + 1, QChar('\\'));
        else
            quoted += QString(backslashes, QChar('\\'));
        quoted += c;
        backslashes = 0;
    }
    // Backslashes before the closing quote would escape it.
    quoted += QString(2 * backslashes, QChar('\\'));
    quoted += QChar('"');
    return quoted;
}

// An empty text also comes back unchanged, without quotes, so its switch ends at the colon.
QString quoteArgumentIfNeeded(const QString& text)
{
    const bool splits = text.contains(QChar(' ')) || text.contains(QChar('\t')) || text.contains(QChar('"'));
    return splits ? quoteArgument(text) : text;
}

namespace {

QString accessSwitches(const SpeechServiceAccess& access)
{
    return QStringLiteral(" /key:") + quoteArgumentIfNeeded(access.key) + QStringLiteral(" /region:") +
           quoteArgumentIfNeeded(access.region);
}

} // namespace

QString fileTranscriptionSwitches(const SpeechServiceAccess& access, const FileTranscription& job)
{
    return QStringLiteral(" /runid:6") + accessSwitches(access) + QStringLiteral(" /filename:") +
           quoteArgument(job.wavPath) + QStringLiteral(" /lang:") + quoteArgumentIfNeeded(job.languageCode) +
           QStringLiteral(" /port:") + QString::number(job.port) +
           (job.expectedTextPath.isEmpty()
                ? QString()
                : QStringLiteral(" /expect:") + quoteArgument(job.expectedTextPath)) +
           (job.wordTimesPath.isEmpty() ? QString()
                                        : QStringLiteral(" /words:") + quoteArgument(job.wordTimesPath)) +
           (job.recognizers > 0 ? QStringLiteral(" /threads:") + QString::number(job.recognizers)
                                : QString());
}

// The first "/port:" argument decides, and later ones are not looked at.
ArgumentsFilter coresReportingTo(quint16 port)
{
    return [port](const QStringList& arguments) {
        for (const QString& argument : arguments) {
            if (!argument.startsWith(QLatin1String("/port:"), Qt::CaseInsensitive)) continue;
            QString value = argument.mid(6);
            if (value.size() >= 2 && value.startsWith(QChar('"')) && value.endsWith(QChar('"')))
                value = value.mid(1, value.size() - 2);
            bool ok = false;
            // A value that is no number converts to 0, so ok keeps it from matching port 0.
            return value.toUInt(&ok, 10) == port && ok;
        }
        return port == liveListeningPort;
    };
}

QString speechCoreCommandLine(const QString& corePath, const QString& switches)
{
    return quoteArgument(corePath) + switches;
}

// Names no port, which is how coresReportingTo recognises such a core.
QString liveListeningCommandLine(const QString& corePath, const SpeechServiceAccess& access,
                                 const QString& languageCode)
{
    return quoteArgumentIfNeeded(corePath) + QStringLiteral(" /runid:5") + accessSwitches(access) +
           QStringLiteral(" /lang:") + quoteArgumentIfNeeded(languageCode);
}

} // namespace vx
