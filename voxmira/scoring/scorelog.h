#pragma once
// The score log file: one line per scored run, beside the program (its path with the
// extension ".log"). It is read once at start and rewritten whole after every scored
// run: the bytes read at start exactly as they were, then every line appended since,
// in the encoding found at start (UTF-8 without mark when there was no file). Old
// lines therefore come back byte for byte, whatever characters they hold. The lines
// shown live in the main window; this class owns the file.
//
// A log line: "yy-mm-dd hh:mm:ss", the language label, the file names of reference
// and answer, then the sixteen lines of the score text, all separated by TABs, and a
// closing TAB.

#include "textcodec.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vx {

class ScoreLog
{
public:
    explicit ScoreLog(QString path);

    // The score log of the program at `programPath`.
    static QString pathForProgram(const QString& programPath);

    const QString& path() const { return path_; }

    // The lines stored so far; empty when there is no file. A file that exists but
    // cannot be read is never overwritten: append() tries to read it again, and writes
    // only once it could, the old lines first, so nothing is lost.
    QStringList load();

    // Adds a line and replaces the file through a temporary file and a rename (in place
    // where only the file, not its folder, can be written: see writeFileWhole). false
    // when it could not be written (the old file is then unchanged; the line is kept
    // and written with the next one), or when the file's encoding cannot hold it.
    bool append(const QString& line);

    // `scoreText` is the score text of the comparison (CR LF after every line).
    static QString formatLine(const QDateTime& when, const QString& modestr, const QString& referencePath,
                              const QString& answerPath, const QString& scoreText);

private:
    // Reads the file as it is now (see load).
    QStringList readStored();

    QString path_;
    QByteArray stored_; // the file as read at start, ending in a line break
    TextEncoding encoding_ = TextEncoding::Utf8;
    QStringList appended_; // since start
    bool unreadable_ = false;
};

} // namespace vx
