#include "scorelog.h"

#include "apppaths.h"

#include <QFile>
#include <QFileInfo>

#include "textfile.h"

namespace vx {

ScoreLog::ScoreLog(QString path) : path_(std::move(path)) {}

QString ScoreLog::pathForProgram(const QString& programPath)
{
    return changeFileExt(programPath, QStringLiteral(".log"));
}

QStringList ScoreLog::load()
{
    return readStored();
}

QStringList ScoreLog::readStored()
{
    stored_.clear();
    encoding_ = TextEncoding::Utf8;
    QFile file(path_);
    unreadable_ = QFileInfo::exists(path_) && !(QFileInfo(path_).isFile() && file.open(QIODevice::ReadOnly));
    if (unreadable_ || !file.isOpen()) return {};
    stored_ = file.readAll();
    const DecodedText decoded = decodeText(stored_);
    encoding_ = decoded.encoding;
    const QStringList lines = splitLines(decoded.text);
    if (!lines.isEmpty() && !decoded.text.endsWith(QChar('\n')) && !decoded.text.endsWith(QChar('\r')))
        stored_ += encodeText(QStringLiteral("\r\n"), encoding_, false);
    return lines;
}

bool ScoreLog::append(const QString& line)
{
    appended_.append(line);
    // A log that could not be read is never replaced; it is read again each time, so the
    // lines kept meanwhile are stored once it can be.
    if (unreadable_) readStored();
    if (unreadable_) return false;
    QString text;
    for (const QString& added : std::as_const(appended_))
        text += added + QStringLiteral("\r\n");
    bool lossless = true;
    const QByteArray bytes = stored_ + encodeText(text, encoding_, stored_.isEmpty(), &lossless);
    return lossless && writeFileWhole(path_, bytes);
}

QString ScoreLog::formatLine(const QDateTime& when, const QString& modestr, const QString& referencePath,
                             const QString& answerPath, const QString& scoreText)
{
    const QString crlf = QStringLiteral("\r\n");
    QString line = when.toString(QStringLiteral("yy-MM-dd hh:mm:ss")) + crlf + modestr + crlf +
                   extractFileName(referencePath) + crlf + extractFileName(answerPath) + crlf + scoreText;
    // The score text's own line breaks become TABs here too, and its last one gives the closing
    // TAB.
    return line.replace(crlf, QStringLiteral("\t"));
}

} // namespace vx
