#include "applicationactivation.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace vx {

ApplicationActivation::ApplicationActivation(QWidget& window) : QObject(&window), window_(window)
{
    // Activation moves between windows of the program, or to none of them while
    // another program is in front.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &ApplicationActivation::noteActiveWindow);
}

void ApplicationActivation::noteActiveWindow()
{
    const QWidget* active = QApplication::activeWindow();
    if (active && active != &window_) otherWindowWasActive_ = true;
}

bool ApplicationActivation::activated()
{
    noteActiveWindow();
    const bool counts = otherWindowWasActive_;
    otherWindowWasActive_ = false;
    return counts;
}

} // namespace vx
