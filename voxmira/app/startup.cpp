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
    auto* dialog = new Tfrmselectfile(context, main.get());
    auto* player = new Tfrmcutplayer(context, main.get());
    auto* log = new Tfrmlog(main.get());
    main->attachWindows(*dialog, *player, *log);

    // With "/export" the player loads, exports and ends the program right after start,
    // without waiting for anyone to activate it.
    if (player->exportSwitch) QTimer::singleShot(0, player, [player] { player->FormActivate(); });
    return main;
}

} // namespace vx
