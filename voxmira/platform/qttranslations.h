#pragma once
// Qt's own texts in the program's language: the file dialogs ("打开", "查找范围"), the
// message boxes' buttons and the text areas' menus speak Chinese as the windows do,
// whatever the desktop's language, from Debian's qt6-translations-l10n.

class QCoreApplication;

namespace vx {

// False when the translations are not installed (Qt's texts then stay English).
bool installQtChineseTranslations(QCoreApplication& application);

} // namespace vx
