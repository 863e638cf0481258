// The main window's side of the player: embedding it in Panelwave and fitting it there
// when the main window or its lower panel changes size.

#include "mainwindow.h"

#include "player/playerwindow.h"
#include "widgets/captionpanel.h"
#include "widgets/mnemonics.h"

#include <QAbstractButton>
#include <QLayout>
#include <QPlainTextEdit>

bool Tfrmmainai::embeddedPlayer() const
{
    return player_ && player_->parentWidget() == Panelwave;
}

void Tfrmmainai::fitEmbeddedPlayer()
{
    // The player fills Panelwave through its layout; this brings it up to date now.
    Panelwave->layout()->activate();
    player_->setGeometry(Panelwave->contentsRect());
}

void Tfrmmainai::cmdshowcutClick()
{
    Tfrmcutplayer* player = player_;
    if (!embeddedPlayer()) {
        // The main window's letters stay (Alt+E is an English run whatever is shown).
        QSet<QChar> taken = vx::windowMnemonics(*this);
        vx::moveMnemonicsAside(player->findChildren<QAbstractButton*>(), taken);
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
    if (resizeSuspended_ || !player_) return;
    if (embeddedPlayer()) fitEmbeddedPlayer();
    player_->cmdmoreClick();
}

void Tfrmmainai::PanelbottomResize()
{
    if (!resizeSuspended_ && embeddedPlayer()) fitEmbeddedPlayer();
}
