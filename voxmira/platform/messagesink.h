#pragma once
// The one seam every window shows its messages through. The application shows them
// as message boxes; tests put a recorder in its place and read text, caption and icon.

#include <QString>
#include <QWidget>

#include <exception>
#include <vector>

namespace vx {

enum class MessageIcon
{
    None,
    Information,
    Warning,
    Error
};

struct ShownMessage
{
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
};

class MessageSink
{
public:
    virtual ~MessageSink() = default;
    // Shows a message with a single OK button and returns when it is dismissed.
    virtual void show(QWidget* parent, const ShownMessage& message) = 0;
};

// Message boxes on screen.
class DialogMessageSink : public MessageSink
{
public:
    void show(QWidget* parent, const ShownMessage& message) override;
};

// Keeps every message for tests; shows nothing.
class RecordingMessageSink : public MessageSink
{
public:
    void show(QWidget*, const ShownMessage& message) override { messages.push_back(message); }
    std::vector<ShownMessage> messages;
};

// Prints every message on standard error; for runs without anyone to press OK.
class StderrMessageSink : public MessageSink
{
public:
    void show(QWidget* parent, const ShownMessage& message) override;
};

// The application's general error display: the exception's message in an error box
// with the given caption (the application title).
void showError(MessageSink& sink, QWidget* parent, const std::exception& error, const QString& caption);

// Runs a handler; an exception it raises ends the handler and is shown as above.
template <typename Handler>
void guarded(MessageSink& sink, QWidget* parent, const QString& caption, Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        showError(sink, parent, error, caption);
    }
}

} // namespace vx
