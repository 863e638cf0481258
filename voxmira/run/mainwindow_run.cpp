// The main window's side of the scoring run and of the recognition result channel:
// the language buttons, the UDP server's datagrams and the speech service access.

#include "datagramreceiver.h"
#include "localsender.h"
#include "resultchannel.h"
#include "scoringrun.h"
#include "shell/mainwindow.h"
#include "speechcorecommand.h"
#include "speechserviceaccess.h"
#include "transcriptlines.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QUdpSocket>

void Tfrmmainai::setupRun()
{
    auto deliver = [this](const QByteArray& data, const QHostAddress& peer) {
        IdUDPServer1UDPRead(data, peer);
    };
    // Parented to IdUDPServer1, whose reference it holds, so deleting the socket deletes the
    // receiver too. The empty braces take the default queue limits.
    receiver_ = new vx::DatagramReceiver(*IdUDPServer1, vx::isLocalSender, deliver, {}, IdUDPServer1);
    vx::makeTranscriptArea(*Memo1);
    scoringRun_ = new vx::ScoringRun(context_, this);
    // The button is captured by value, as the loop variable is gone when a click arrives.
    for (QPushButton* button : {cmdselect_cn, cmdselect_eng, cmdselect_de})
        connect(button, &QPushButton::clicked, this, [this, button] { cmdselect_cnClick(button); });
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
    // Runs the handler before returning. Called while a datagram is being handled, it returns at
    // once and the outer delivery goes on.
    receiver_->deliverAll();
}

vx::ArgumentsFilter Tfrmmainai::ownCores() const
{
    // localPort() is 0 until the socket is bound, so call this after the bind.
    return vx::coresReportingTo(IdUDPServer1->localPort());
}

void Tfrmmainai::IdUDPServer1UDPRead(const QByteArray& data, const QHostAddress& peer)
{
    // Both references point into a datagram the receiver discards after this call; copy what must
    // last longer.
    vx::handleRecognitionDatagram(context_, data, peer);
}
