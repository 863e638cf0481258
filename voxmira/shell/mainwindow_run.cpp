// The main window's side of the scoring run and of the recognition result channel:
// the language buttons, what a run found scored and recorded, the UDP server's
// datagrams and the speech service access.

#include "mainwindow.h"
#include "mainwindowports.h"

#include "player/playerwindow.h"
#include "run/resultchannel.h"
#include "run/runoutcome.h"
#include "run/scoringrun.h"
#include "run/selectdialog.h"
#include "run/speechcorecommand.h"
#include "run/speechserviceaccess.h"
#include "run/textareatranscript.h"
#include "run/transcriptlines.h"
#include "widgets/statusline.h"

#include "messagesink.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUdpSocket>

void Tfrmmainai::setupRun()
{
    vx::makeTranscriptArea(*Memo1);
    answerTranscript_ = std::make_unique<vx::TextAreaTranscript>(*Memo1, answerFile);
    ports_ = std::make_unique<vx::MainWindowPorts>(*this);
    channel_ = new vx::ResultChannel(*IdUDPServer1, *answerTranscript_, *ports_, this);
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
    channel_->setReferenceTranscript(dialog.referenceTranscript());
    connect(&player, &Tfrmcutplayer::wordMarkClicked, this, &Tfrmmainai::wordMarkClicked);
    scoringRun_ = new vx::ScoringRun(context_, *ports_, dialog, *ports_, *channel_, this);
    showMissingModels();
}

void Tfrmmainai::showMissingModels()
{
    for (QPushButton* button : {cmdselect_cn, cmdselect_eng, cmdselect_de})
        if (const std::optional<vx::RunLanguage> language = vx::runLanguage(button->property("tag").toInt()))
            button->setToolTip(scoringRun_->missingModel(*language));
}

// Copies the key and region into members that MainWindowPorts::speechAccess reads, so a change in
// the stored settings has no effect until this is called again.
void Tfrmmainai::loadSpeechServiceAccess()
{
    const vx::SpeechServiceAccess speech = vx::SpeechServiceAccess::load(context_.programFolder);
    SubscriptionKey = speech.key;
    SubscriptionArea = speech.region;
}

void Tfrmmainai::cmdselect_cnClick(QPushButton* sender)
{
    showMissingModels(); // the settings may have changed since
    const std::optional<vx::RunOutcome> outcome = scoringRun_->cmdselect_cnClick(sender);
    if (outcome) vx::guarded(*context_.messages, this, vx::applicationTitle(), [&] { scoreRun(*outcome); });
}

// Compared, shown and logged (processword), then recorded unless the answer's area is
// empty, with what the run has to say after the score.
void Tfrmmainai::scoreRun(const vx::RunOutcome& run)
{
    modestr = run.mode;
    const bool logged = processword(run.reference, run.answer, run.wordMode, run.recordings);
    std::optional<QString> uploadProblem;
    if (const std::optional<QString> note = vx::recordNote(run, answerTranscript_->lines()))
        uploadProblem = uploadRecord(QStringLiteral("VoxMira"), *note);
    lblscore->setText(vx::recordedScoreText(run, lblscore->text(), uploadProblem.has_value()));
    lblinfo->setText(vx::scoredStatusText(run, lblinfo->text(), logged, uploadProblem));
}

vx::ArgumentsFilter Tfrmmainai::ownCores() const
{
    // The port is read at each call, so the filter matches the port the server is bound to at that
    // moment; an unbound socket reports 0.
    return vx::coresReportingTo(IdUDPServer1->localPort());
}

void Tfrmmainai::IdUDPServer1UDPRead(const QByteArray& data, const QHostAddress& peer)
{
    channel_->handle(data, peer);
}

bool Tfrmmainai::AIst() const
{
    return channel_->referenceActive();
}

void Tfrmmainai::setAIst(bool referenceActive)
{
    channel_->setReferenceActive(referenceActive);
}
