#pragma once
// Toggle buttons of which at most one is down; a click on the button that is down
// releases it, leaving none down.

#include <QList>
#include <QObject>

class QAbstractButton;

namespace vx {

class ToggleButtonGroup : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void addButton(QAbstractButton* button);
    QAbstractButton* checkedButton() const;

private:
    QList<QAbstractButton*> buttons_;
};

} // namespace vx
