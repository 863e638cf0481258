// The voice assistant in the main window: starting live listening, handing recognised
// texts to the assistant (vx::Assistant: the command table, the teacher console, the
// spoken replies), and its balloons.

#include "mainwindow.h"

#include "assistant/assistant.h"
#include "assistant/commandtable.h"
#include "assistant/livecorewatch.h"
#include "assistant/slotvoice.h"
#include "assistant/teacherconsoleclient.h"
#include "assistant/voiceslot.h"
#include "run/speechcorecommand.h"
#include "run/speechcorelaunch.h"
#include "widgets/clickablelabel.h"

#include "processcontrol.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// A core without a model or sound input ends within milliseconds; this is how long it
// is given to do so before the assistant says it is listening.
constexpr int kEarlyEndMs = 500;

// The assistant works from the tray; where the desktop has none, the window stays up,
// as the teacher would otherwise have nothing to see.
void minimizeApplication()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->setWindowState(window->windowState() | Qt::WindowMinimized);
}

} // namespace

void Tfrmmainai::setupAssistant()
{
    objSAPI = new vx::VoiceSlot(this);
    IdUDPClient1 = new vx::TeacherConsoleClient(this);
    voice_ = std::make_unique<vx::SlotVoice>(*objSAPI);
    assistant_ = new vx::Assistant(*voice_, *IdUDPClient1, this);
    Timer1 = assistant_->Timer1;
    connect(assistant_, &vx::Assistant::balloon, this, &Tfrmmainai::ShowBalloonHint);
    liveCore_ = new vx::LiveCoreWatch(this);
    connect(liveCore_, &vx::LiveCoreWatch::stoppedListening, this, &Tfrmmainai::sayListeningProblem);
}

void Tfrmmainai::cmdxiaolanClick()
{
    const QString commandLine = vx::liveListeningCommandLine(
        context_.programFolder + corefilename, {SubscriptionKey, SubscriptionArea}, QStringLiteral("zh-CN"));
    lblscore->setText(vx::assistant::standbyText());
    lblinfoHeld = false;
    minimizeApplication();
    vx::killexe(corefilename, ownCores());
    liveCore_->watch(vx::startLiveListening(commandLine, context_.programFolder));
    // Greeting only a core that listens: one that ended at once says what it misses.
    if (const QString problem = liveCore_->problemWithin(kEarlyEndMs); !problem.isEmpty()) {
        sayListeningProblem(problem);
        return;
    }
    ShowBalloonHint(vx::assistant::greeting());
    funspeek(vx::assistant::greeting());
}

void Tfrmmainai::sayListeningProblem(const QString& problem)
{
    lblinfo->setText(problem);
    ShowBalloonHint(problem);
    funspeek(problem);
}

void Tfrmmainai::processstring(const QString& cmdstr)
{
    // Only the assistant's own listening gives commands: a student's answer in a scoring
    // run (also in the awake window after start) must never reach the teacher console.
    if (cmdxiaolan->isChecked()) assistant_->hear(cmdstr);
}

void Tfrmmainai::funspeek(const QString& text)
{
    voice_->say(text);
}

void Tfrmmainai::ShowBalloonHint(const QString& b)
{
    lastBalloon.title = vx::assistant::balloonTitle();
    lastBalloon.text = b;
    lastBalloon.timeoutMs = 20000;
    lastBalloon.icon = QSystemTrayIcon::Information;
    ++lastBalloon.shown;
    if (QSystemTrayIcon::isSystemTrayAvailable())
        TrayIcon1->showMessage(lastBalloon.title, b, lastBalloon.icon, lastBalloon.timeoutMs);
    else
        lblinfo->setText(b); // the window stayed up: its status line says it
}
