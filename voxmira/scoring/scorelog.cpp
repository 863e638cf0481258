#include "scorelog.h"

#include "apppaths.h"

#include <QFileInfo>

namespace vx {

ScoreLog::ScoreLog(QString path) : path_(std::move(path)) {}

QString ScoreLog::pathForProgram(const QString& programPath)
{
    return changeFileExt(programPath, QStringLiteral(".log"));
}

QStringList ScoreLog::load()
{
    if (std::optional<QStringList> lines = file_.read(path_)) {
        unreadable_ = false;
        return *lines;
    }
    unreadable_ = QFileInfo::exists(path_);
    return {};
}

bool ScoreLog::save(const QStringList& lines) const
{
    return !unreadable_ && file_.write(path_, lines);
}

QString ScoreLog::formatLine(const QDateTime& when, const QString& modestr, const QString& referencePath,
                             const QString& answerPath, const QString& scoreText)
{
    const QString crlf = QStringLiteral("\r\n");
    QString line = when.toString(QStringLiteral("yy-MM-dd hh:mm:ss")) + crlf + modestr + crlf +
                   extractFileName(referencePath) + crlf + extractFileName(answerPath) + crlf + scoreText;
    return line.replace(crlf, QStringLiteral("\t"));
}

} // namespace vx
