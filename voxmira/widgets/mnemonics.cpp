#include "mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenuBar>
#include <QWidget>

namespace vx {
namespace {

// Where the accelerator's "&" stands ("&&" is a plain ampersand); -1 when nowhere.
qsizetype mnemonicAt(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QChar('&')) continue;
        if (text[i + 1] != QChar('&')) return i;
        ++i;
    }
    return -1;
}

} // namespace

QChar mnemonicLetter(const QString& text)
{
    const qsizetype at = mnemonicAt(text);
    return at < 0 ? QChar() : text[at + 1].toUpper();
}

QSet<QChar> windowMnemonics(const QWidget& window)
{
    QSet<QChar> taken;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (const QChar letter = mnemonicLetter(button->text());
            !letter.isNull() && button->window() == &window)
            taken << letter;
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>())
        for (const QAction* action : bar->actions())
            if (const QChar letter = mnemonicLetter(action->text()); !letter.isNull()) taken << letter;
    return taken;
}

void moveMnemonicsAside(const QList<QAbstractButton*>& buttons, QSet<QChar>& taken)
{
    // The guest's letters that stay are taken too before any is given.
    QSet<QChar> staying;
    for (const QAbstractButton* button : buttons)
        if (const QChar letter = mnemonicLetter(button->text()); !letter.isNull() && !taken.contains(letter))
            staying << letter;
    taken += staying;
    for (QAbstractButton* button : buttons) {
        const QString text = button->text();
        const qsizetype at = mnemonicAt(text);
        if (at < 0 || staying.contains(text[at + 1].toUpper())) continue;
        for (char16_t letter = u'A'; letter <= u'Z'; ++letter)
            if (!taken.contains(QChar(letter))) {
                button->setText(text.left(at + 1) + QChar(letter) + text.mid(at + 2));
                taken << QChar(letter);
                break;
            }
    }
}

} // namespace vx
