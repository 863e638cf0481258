#pragma once
// Activating a window as a user does, for tests on the offscreen platform, which has
// no window manager to hand activation back when another window closes.

#include <QWidget>
#include <QtTest>

namespace vx::test {

// Shows the window and activates it through the platform; the activation events
// (and what the window does on them) have run when it returns true.
inline bool activate(QWidget* window)
{
    window->show();
    for (int i = 0; i < 100 && !window->isActiveWindow(); ++i) {
        window->activateWindow();
        QTest::qWait(50);
    }
    return window->isActiveWindow();
}

} // namespace vx::test
