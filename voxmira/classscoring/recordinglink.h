#pragma once
// How the class report names an answer's recording: a URL relative to the report's
// folder, so that a report and its class folder can be moved or copied together (to
// a USB stick, another machine); an absolute file URL only where no relative path
// exists (another drive on Windows). Paths are taken as named on the command line,
// from the current folder. The URL holds the name's bytes percent-encoded, all but
// letters, digits, "-._~" and the separators, so no name can end an attribute, start
// a scheme ("javascript:") or be read as a query or fragment, and a name that is not
// UTF-8 (nativepath.h) still names its file.

#include <QString>

namespace vx {

QString recordingLink(const QString& recording, const QString& reportPath);

} // namespace vx
