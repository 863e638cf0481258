#pragma once
// The Alt+letter accelerators of a window's buttons ("英文判分(&E)"). When the player is
// embedded in the main window its buttons join the main window's, and a letter both use
// reaches neither: Qt moves the focus between them instead. The guest window's buttons
// then take letters of their own, the host's stay as they are.

#include <QChar>
#include <QList>
#include <QSet>
#include <QString>

class QAbstractButton;
class QWidget;

namespace vx {

// The letter after the single "&" of the text, upper case; a null QChar when none.
QChar mnemonicLetter(const QString& text);

// The letters taken by the buttons and menu-bar entries of `window` (its dialogs' and
// menus' own aside: a menu's letters work only while it is open).
QSet<QChar> windowMnemonics(const QWidget& window);

// Gives each of `buttons` whose letter is in `taken` the first free letter of A to Z
// instead ("瘦身导出(&E)" -> "瘦身导出(&B)"), and adds every letter given to `taken`.
void moveMnemonicsAside(const QList<QAbstractButton*>& buttons, QSet<QChar>& taken);

} // namespace vx
