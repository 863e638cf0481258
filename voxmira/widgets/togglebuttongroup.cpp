/*
 * Keeps the buttons exclusive by listening to their toggled signals, so a change made in code
 * counts as much as a click.
 */
#include "togglebuttongroup.h"

#include <QAbstractButton>

namespace vx {

void ToggleButtonGroup::addButton(QAbstractButton* button)
{
    button->setCheckable(true);
    buttons_.append(button);
    connect(button, &QAbstractButton::toggled, this, [this, button](bool down) {
        // The releases below emit toggled(false) in turn; returning here keeps them from going
        // further.
        if (!down) return;
        for (QAbstractButton* other : std::as_const(buttons_))
            if (other != button) other->setChecked(false);
    });
}

QAbstractButton* ToggleButtonGroup::checkedButton() const
{
    for (QAbstractButton* button : buttons_)
        if (button->isChecked()) return button;
    return nullptr;
}

} // namespace vx
