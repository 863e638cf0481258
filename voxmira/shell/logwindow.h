#pragma once
// Tfrmlog, the score log window: one line per scored run, not modal. Each opening
// shows a fresh copy of the log under a line naming its columns, each column's tab
// stop after its widest field, the window wide enough for all (within the screen);
// edits made here, and the names, are never stored.

#include <QWidget>

class QPlainTextEdit;

class Tfrmlog : public QWidget
{
    Q_OBJECT

public:
    explicit Tfrmlog(QWidget* owner);

    // Replaces the shown text with the log (its lines as stored, tab-separated) and
    // brings the window to the front.
    void showLog(const QString& log);

    QPlainTextEdit* Memo1 = nullptr;
};
