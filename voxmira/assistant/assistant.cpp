#include "assistant.h"

#include "commandtable.h"
#include "teacherconsoleclient.h"

#include "processcontrol.h"

#include <QTimer>

namespace vx {

Assistant::Assistant(AssistantVoice& voice, TeacherConsoleClient& console, QObject* parent)
    : QObject(parent), voice_(voice), console_(console)
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(awakeMs);
    connect(Timer1, &QTimer::timeout, this, &Assistant::endAwakeWindow);
    Timer1->start();
}

bool Assistant::awake() const
{
    return Timer1->isActive();
}

void Assistant::endAwakeWindow()
{
    Timer1Tag = 0;
    Timer1->stop();
}

void Assistant::hear(const QString& cmdstr)
{
    if (!Timer1->isActive() && assistant::containsWakeWord(cmdstr)) {
        const QString reply = assistant::wakeReply();
        emit balloon(reply);
        Timer1->stop();
        Timer1->start();
        voice_.answerWakeWord(reply);
        return;
    }
    if (!Timer1->isActive() || Timer1Tag != 0) return;
    Timer1Tag = 1;

    const assistant::Command command = assistant::matchCommand(cmdstr);
    needspk = false;
    if (command.reply != speakstr) {
        needspk = true;
        speakstr = command.reply;
        emit balloon(speakstr);
    }
    // A host that cannot be resolved ends the handling here; the busy mark stays set
    // until the awake window ends.
    console_.forgetAddresses();
    for (int i = 0; i < 4; ++i) {
        if (!console_.send(QStringLiteral("localhost"), command.identifier)) return;
        if (!teacherip.isEmpty() && !console_.send(teacherip, command.identifier)) return;
        PDelay(10);
    }
    if (needspk) voice_.say(speakstr);
    Timer1Tag = 0;
}

} // namespace vx
