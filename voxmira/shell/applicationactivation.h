#pragma once
// Tells when a window becomes the active window of the application: at its first
// activation, and when it is activated after another window of the same program was
// active (a dialog, the log window, a message box). Coming back from another program,
// with no other window of this one active in between, does not count: the window was
// the application's active window all along.

#include <QObject>

class QWidget;

namespace vx {

class ApplicationActivation : public QObject
{
public:
    explicit ApplicationActivation(QWidget& window);

    // Call on each activation of the window (QEvent::WindowActivate): true when this
    // one makes it the application's active window.
    bool activated();

private:
    void noteActiveWindow();

    QWidget& window_;
    bool otherWindowWasActive_ = true; // so the first activation counts
};

} // namespace vx
