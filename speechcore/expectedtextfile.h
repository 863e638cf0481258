#pragma once
// The file of /expect: the text a recording is expected to say, as the application
// holds it (punctuation, numbers, capitals, several lines), in UTF-8 (a byte-order mark
// is skipped). The path may carry bytes that are not UTF-8 (see nativepath.h).

#include <QString>

namespace vx::speechcore {

struct ExpectedTextFile
{
    QString text;    // the lines joined by line feeds; empty when there is a problem
    QString problem; // why the file cannot serve (unreadable, not a file, no words)
};

ExpectedTextFile readExpectedTextFile(const QString& path);

} // namespace vx::speechcore
