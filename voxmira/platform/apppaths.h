#pragma once
// Path rules shared by every subsystem.

#include <QString>

namespace vx {

// The folder of the running program, with its trailing separator.
QString programFolder();

// The running program's full path.
QString programPath();

// Replaces the last "." of the file-name part and all that follows it; a file
// name without "." gets the extension appended.
QString changeFileExt(const QString& path, const QString& extension);

// The path up to and including its last separator (empty when it has none).
QString extractFilePath(const QString& path);

// The file-name part: all after the last separator.
QString extractFileName(const QString& path);

} // namespace vx
