#include "corecommandline.h"

#include <QMap>

namespace vx::speechcore {
namespace {

const QStringList knownSwitches = {"runid", "key",    "region", "filename", "lang",
                                   "port",  "expect", "words",  "threads"};

QString unquoted(const QString& value)
{
    // The length check keeps a lone quote character from counting as both the opening and the
    // closing one. Only one pair is removed.
    if (value.size() >= 2 && value.startsWith(QChar('"')) && value.endsWith(QChar('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

CommandLineParse failure(const QString& error)
{
    return {std::nullopt, error};
}

} // namespace

CommandLineParse parseCoreCommandLine(const QStringList& arguments)
{
    QMap<QString, QString> values;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const qsizetype colon = argument.indexOf(QChar(':'));
        if (!argument.startsWith(QChar('/')) || colon < 0)
            return failure(
                QStringLiteral("unexpected argument #%1; switches look like /name:value").arg(i + 1));
        const QString name = argument.mid(1, colon - 1).toLower();
        if (!knownSwitches.contains(name))
            return failure(QStringLiteral("unknown switch /%1").arg(argument.mid(1, colon - 1)));
        if (values.contains(name)) return failure(QStringLiteral("switch /%1 given twice").arg(name));
        values.insert(name, unquoted(argument.mid(colon + 1)));
    }

    CoreCommandLine line;
    const QString runId = values.value("runid");
    if (runId == QLatin1String("6"))
        line.mode = CoreMode::FileTranscription;
    else if (runId == QLatin1String("5"))
        line.mode = CoreMode::LiveListening;
    else
        return failure(values.contains("runid") ? QStringLiteral("/runid must be 6 (file) or 5 (live)")
                                                : QStringLiteral("missing /runid"));

    line.key = values.value("key");
    line.region = values.value("region");
    line.language = values.value("lang");
    if (line.language.isEmpty()) return failure(QStringLiteral("missing /lang"));

    if (line.mode == CoreMode::FileTranscription) {
        line.fileName = values.value("filename");
        if (line.fileName.isEmpty())
            return failure(QStringLiteral("file transcription (/runid:6) needs /filename"));
        if (values.contains("expect")) line.expectedTextFile = values.value("expect");
        if (values.contains("words")) {
            line.wordsFile = values.value("words");
            if (line.wordsFile->isEmpty()) return failure(QStringLiteral("/words needs a file name"));
        }
        if (values.contains("threads")) {
            bool ok = false;
            const uint threads = values.value("threads").toUInt(&ok, 10);
            if (!ok || threads < 1 || threads > uint(ModelSettings::maxThreads))
                return failure(QStringLiteral("/threads must be a whole number from 1 to %1")
                                   .arg(ModelSettings::maxThreads));
            line.threads = int(threads);
        }
    } else if (values.contains("filename")) {
        return failure(QStringLiteral("live listening (/runid:5) takes no /filename"));
    } else if (values.contains("expect")) {
        return failure(QStringLiteral("live listening (/runid:5) takes no /expect"));
    } else if (values.contains("words")) {
        return failure(QStringLiteral("live listening (/runid:5) takes no /words"));
    } else if (values.contains("threads")) {
        return failure(QStringLiteral("live listening (/runid:5) takes no /threads"));
    }

    if (values.contains("port")) {
        bool ok = false;
        const uint port = values.value("port").toUInt(&ok, 10);
        if (!ok || port == 0 || port > 65535)
            return failure(QStringLiteral("/port must be a decimal port number from 1 to 65535"));
        line.port = static_cast<std::uint16_t>(port);
    }
    return {line, QString()};
}

QString coreUsage()
{
    return QStringLiteral("usage: nimbrelspeechcore.exe /runid:6 /key:KEY /region:REGION "
                          "/filename:\"WAV\" /lang:LANG /port:PORT\n"
                          "           [/expect:\"TEXT\"] [/words:\"PATH\"] [/threads:N]\n"
                          "       nimbrelspeechcore.exe /runid:5 /key:KEY /region:REGION /lang:LANG");
}

} // namespace vx::speechcore
