#pragma once
// Opening things with the desktop's default handler (xdg-open).

#include <QString>

namespace vx {

// Opens a web address in the browser, or a file or folder with its program.
bool openWithDesktop(const QString& target);

// Opens the folder that holds a file; desktops have no portable way to select it.
bool showInFileBrowser(const QString& filePath);

} // namespace vx
