// The main window's side of the scoring run and of the recognition result channel:
// the language buttons, the UDP server's datagrams and the speech service access.

#include "mainwindow.h"
#include "mainwindowports.h"

#include "player/playerwindow.h"
#include "run/datagramreceiver.h"
#include "run/localsender.h"
#include "run/resultchannel.h"
#include "run/scoringrun.h"
#include "run/selectdialog.h"
#include "run/speechcorecommand.h"
#include "run/speechserviceaccess.h"
#include "run/transcriptlines.h"
#include "widgets/statusline.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QUdpSocket>

void Tfrmmainai::setupRun()
{
    auto deliver = [this](const QByteArray& data, const QHostAddress& peer) {
        IdUDPServer1UDPRead(data, peer);
    };
    receiver_ = new vx::DatagramReceiver(*IdUDPServer1, vx::isLocalSender, deliver, {}, IdUDPServer1);
    vx::makeTranscriptArea(*Memo1);
    ports_ = std::make_unique<vx::MainWindowPorts>(*this);
    for (QPushButton* button : {cmdselect_cn, cmdselect_eng, cmdselect_de})
        connect(button, &QPushButton::clicked, this, [this, button] { cmdselect_cnClick(button); });
}

void Tfrmmainai::attachWindows(Tfrmselectfile& dialog, Tfrmcutplayer& player, Tfrmlog& log)
{
    selectFile_ = &dialog;
    player_ = &player;
    log_ = &log;
    connect(&player, &Tfrmcutplayer::statusMessage, this,
            [this](const QString& text) { lblinfo->setText(text); });
    ports_->attach(dialog, player);
    connect(&player, &Tfrmcutplayer::wordMarkClicked, this, &Tfrmmainai::wordMarkClicked);
    scoringRun_ = new vx::ScoringRun(context_, *ports_, dialog, *ports_, this);
}

void Tfrmmainai::loadSpeechServiceAccess()
{
    const vx::SpeechServiceAccess speech = vx::SpeechServiceAccess::load(context_.programFolder);
    SubscriptionKey = speech.key;
    SubscriptionArea = speech.region;
}

void Tfrmmainai::cmdselect_cnClick(QPushButton* sender)
{
    scoringRun_->cmdselect_cnClick(sender);
}

void Tfrmmainai::handlePendingDatagrams()
{
    receiver_->deliverAll();
}

vx::ArgumentsFilter Tfrmmainai::ownCores() const
{
    return vx::coresReportingTo(IdUDPServer1->localPort());
}

void Tfrmmainai::IdUDPServer1UDPRead(const QByteArray& data, const QHostAddress& peer)
{
    vx::handleRecognitionDatagram(*ports_, data, peer);
}
