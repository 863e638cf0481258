#pragma once
// Opening things with the desktop's default handler (xdg-open).

#include <QString>

namespace vx {

// Opens a file or folder that exists with its program (the path may carry bytes that
// are no UTF-8, see nativepath.h), or an address with a scheme ("https:", "mailto:")
// with the program for it. Anything else opens nothing: false.
bool openWithDesktop(const QString& target);

// Opens the folder that holds a file; desktops have no portable way to select it.
bool showInFileBrowser(const QString& filePath);

} // namespace vx
