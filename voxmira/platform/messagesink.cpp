/*
 * Shows messages either in a modal box or as a line on standard error. showError turns an
 * exception into such a message and leaves the display to the sink it is given.
 */
#include "messagesink.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace vx {

void DialogMessageSink::show(QWidget* parent, const ShownMessage& message)
{
    QMessageBox box(parent);
    box.setText(message.text);
    box.setWindowTitle(message.caption);
    switch (message.icon) {
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    // Runs its own event loop until the box is dismissed, so other events are handled before show
    // returns.
    box.exec();
}

void StderrMessageSink::show(QWidget*, const ShownMessage& message)
{
    fprintf(stderr, "[%s] %s\n", message.caption.toUtf8().constData(), message.text.toUtf8().constData());
}

void showError(MessageSink& sink, QWidget* parent, const std::exception& error, const QString& caption)
{
    // The text is taken as UTF-8, which is what IniWriteError stores through toStdString.
    sink.show(parent, {QString::fromUtf8(error.what()), caption, MessageIcon::Error});
}

} // namespace vx
