#pragma once
// Tfrmlog, the score log window: one line per scored run, not modal. Each opening
// shows a fresh copy of the log; edits made here are never stored.

#include <QWidget>

class QPlainTextEdit;

class Tfrmlog : public QWidget
{
    Q_OBJECT

public:
    explicit Tfrmlog(QWidget* owner);

    // Replaces the shown text with the log and brings the window to the front.
    void showLog(const QString& log);

    QPlainTextEdit* Memo1 = nullptr;
};
