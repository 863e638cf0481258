#pragma once
// Tfrmselectfile, the file selection dialog: the answer recording and the reference.
// Its text area Memo1 holds the reference transcript.

#include "shell/appcontext.h"

#include <QDialog>

class QPlainTextEdit;

class Tfrmselectfile : public QDialog
{
    Q_OBJECT

public:
    Tfrmselectfile(vx::AppContext& context, QWidget* owner);

    QPlainTextEdit* Memo1 = nullptr;

private:
    vx::AppContext& context_;
};
