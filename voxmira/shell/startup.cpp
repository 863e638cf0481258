/*
 * Builds the main window, then the dialog, the player and the log window on top of it. The caller
 * owns the returned main window; the context only points to it.
 */
#include "startup.h"

#include "player/playerwindow.h"
#include "run/selectdialog.h"
#include "shell/logwindow.h"
#include "shell/mainwindow.h"

namespace vx {

QString applicationTitle()
{
    return QStringLiteral("青岚屿 AI 判分系统");
}

std::unique_ptr<Tfrmmainai> createWindows(AppContext& context)
{
    auto main = std::make_unique<Tfrmmainai>(context);
    // Set before the other windows are built, so their constructors can already find the main
    // window in the context.
    context.frmmainai = main.get();
    context.frmselectfile = new Tfrmselectfile(context, main.get());
    context.frmcutplayer = new Tfrmcutplayer(context, main.get());
    context.frmlog = new Tfrmlog(main.get());
    return main;
}

} // namespace vx
