// The main window's side of the player: embedding it in Panelwave and fitting it there
// when the main window or its lower panel changes size.

#include "playerwindow.h"
#include "shell/mainwindow.h"
#include "widgets/captionpanel.h"

#include <QLayout>
#include <QPlainTextEdit>

bool Tfrmmainai::embeddedPlayer() const
{
    return context_.frmcutplayer && context_.frmcutplayer->parentWidget() == Panelwave;
}

void Tfrmmainai::fitEmbeddedPlayer()
{
    // The player fills Panelwave through its layout; this brings it up to date now.
    Panelwave->layout()->activate();
    context_.frmcutplayer->setGeometry(Panelwave->contentsRect());
}

void Tfrmmainai::cmdshowcutClick()
{
    Tfrmcutplayer* player = context_.frmcutplayer;
    if (!embeddedPlayer()) {
        player->setParent(Panelwave, Qt::Widget);
        Panelwave->layout()->addWidget(player);
    }
    player->Memo2->hide();
    player->setWindowTitle(QStringLiteral("可视播放器"));
    player->show();
    fitEmbeddedPlayer();
}

void Tfrmmainai::FormResize()
{
    if (resizeSuspended_ || !context_.frmcutplayer) return;
    if (embeddedPlayer()) fitEmbeddedPlayer();
    context_.frmcutplayer->cmdmoreClick();
}

void Tfrmmainai::PanelbottomResize()
{
    if (!resizeSuspended_ && embeddedPlayer()) fitEmbeddedPlayer();
}
