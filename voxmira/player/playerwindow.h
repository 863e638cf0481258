#pragma once
// Tfrmcutplayer, the player window. Created hidden at start, third of the four
// windows; it opens the configuration file that every window uses through `ini`.
// The main window embeds it when a scoring run starts.

#include "shell/appcontext.h"

#include "inifile.h"

#include <QWidget>

class QPlainTextEdit;

class Tfrmcutplayer : public QWidget
{
    Q_OBJECT

public:
    Tfrmcutplayer(vx::AppContext& context, QWidget* owner);

    // Layout routine: shows or hides the tools panel; called on every resize of
    // the main window.
    void cmdmoreClick();

    vx::IniFile ini{QString()};
    QPlainTextEdit* Memo2 = nullptr;

private:
    void FormCreate();

    vx::AppContext& context_;
};
