#pragma once
// Paths as the system spells them: bytes, usually but not always UTF-8. A QString
// carries them whole: bytes that are not part of valid UTF-8 travel as the lone
// surrogates U+DC80..U+DCFF (the "surrogate escape" Python uses), so a file name from
// the command line reaches the file system byte for byte, while every valid UTF-8 name
// is the QString Qt itself would make. For showing, see shownPath.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vx {

QString pathFromNative(QByteArrayView bytes);
QByteArray nativeFromPath(const QString& path);

// The path as a user reads it: each byte that is no UTF-8 as U+FFFD, the replacement
// character, as Qt shows such bytes.
QString shownPath(const QString& path);

// The program's arguments, argv[0] included, each through pathFromNative. Use in place
// of QCoreApplication::arguments() where an argument may name a file.
QStringList nativeArguments(int argc, const char* const* argv);

// Opens the file (open(2) flags) by its native bytes; -1 with errno set on failure.
int openNative(const QString& path, int flags, int mode = 0666);

// The size of the regular file at the path; -1 when there is none (or not a file).
qint64 nativeFileSize(const QString& path);

} // namespace vx
