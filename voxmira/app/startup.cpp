#include "app/startup.h"

#include "player/playerwindow.h"
#include "run/selectdialog.h"
#include "shell/logwindow.h"
#include "shell/mainwindow.h"

#include <QTimer>

namespace vx {

std::unique_ptr<Tfrmmainai> createWindows(AppContext& context)
{
    auto main = std::make_unique<Tfrmmainai>(context);
    context.frmmainai = main.get();
    context.frmselectfile = new Tfrmselectfile(context, main.get());
    context.frmcutplayer = new Tfrmcutplayer(context, main.get());
    context.frmlog = new Tfrmlog(main.get());

    // With "/export" the player loads, exports and ends the program right after start,
    // without waiting for anyone to activate it.
    if (context.frmcutplayer->exportSwitch) {
        Tfrmcutplayer* player = context.frmcutplayer;
        QTimer::singleShot(0, player, [player] { player->FormActivate(); });
    }
    return main;
}

} // namespace vx
