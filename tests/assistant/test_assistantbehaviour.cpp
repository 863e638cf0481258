// The assistant on its own: a voice of the test's own, and teacher consoles of its own
// on port 7788 of 127.0.0.1 and 127.0.0.2 (in a network namespace of the test's).

#include "assistant.h"
#include "commandtable.h"
#include "teacherconsoleclient.h"

#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

namespace {

// Says nothing aloud: keeps what it was given to say.
struct HeardVoice : vx::AssistantVoice
{
    QStringList said, wakeAnswers;
    void say(const QString& text) override { said << text; }
    void answerWakeWord(const QString& text) override { wakeAnswers << text; }
};

QList<QByteArray> received(QUdpSocket& console)
{
    QList<QByteArray> out;
    while (console.hasPendingDatagrams()) {
        QByteArray datagram(int(console.pendingDatagramSize()), '\0');
        console.readDatagram(datagram.data(), datagram.size());
        out << datagram;
    }
    return out;
}

const QByteArray kOn = "ID_XIAOLAN_BROADSCREENON";
const QString kOnReply = QStringLiteral("好的，我们要广播啦！");

} // namespace

class TestAssistantBehaviour : public QObject
{
    Q_OBJECT

    HeardVoice voice_;
    vx::TeacherConsoleClient client_;
    QUdpSocket local_, teacher_;
    std::unique_ptr<vx::Assistant> assistant_;
    QStringList balloons_;

private slots:
    void init()
    {
        QVERIFY(local_.bind(QHostAddress::LocalHost, vx::TeacherConsoleClient::port));
        QVERIFY(teacher_.bind(QHostAddress(QStringLiteral("127.0.0.2")), vx::TeacherConsoleClient::port));
        voice_ = {};
        balloons_.clear();
        assistant_ = std::make_unique<vx::Assistant>(voice_, client_);
        connect(assistant_.get(), &vx::Assistant::balloon, this,
                [this](const QString& b) { balloons_ << b; });
        assistant_->teacherip = QStringLiteral("127.0.0.2");
    }
    void cleanup()
    {
        assistant_.reset();
        local_.close();
        teacher_.close();
    }

    void aWakeWordOpensTheAwakeWindowAndIsAnswered()
    {
        QVERIFY(assistant_->awake()); // from the start
        assistant_->endAwakeWindow();
        assistant_->hear(QStringLiteral("开始广播"));
        QVERIFY(received(local_).isEmpty() && voice_.said.isEmpty());
        assistant_->hear(QStringLiteral("你好小岚同学"));
        QVERIFY(assistant_->awake());
        QVERIFY(assistant_->Timer1->remainingTime() > 19000);
        QCOMPARE(voice_.wakeAnswers, QStringList{vx::assistant::wakeReply()});
        QCOMPARE(balloons_, QStringList{vx::assistant::wakeReply()});
        QVERIFY(received(local_).isEmpty());
    }

    // Four times to each console; the reply once until another comes between.
    void commandsGoToBothConsolesAndARepeatedReplyIsSaidOnce()
    {
        assistant_->hear(QStringLiteral("开始广播"));
        assistant_->hear(QStringLiteral("开始广播"));
        QCOMPARE(received(local_), QList<QByteArray>(8, kOn));
        QCOMPARE(received(teacher_), QList<QByteArray>(8, kOn));
        QCOMPARE(voice_.said, QStringList{kOnReply});
        QCOMPARE(balloons_, QStringList{kOnReply});
        assistant_->hear(QStringLiteral("你好")); // no rule: an empty identifier, no reply
        QCOMPARE(received(local_), QList<QByteArray>(4, QByteArray()));
        assistant_->hear(QStringLiteral("开始广播"));
        QCOMPARE(voice_.said, (QStringList{kOnReply, QString(), kOnReply}));
        QCOMPARE(assistant_->Timer1Tag, 0);
    }

    // While a text is handled the next is turned away; a teacher's host that cannot be
    // found ends the handling and keeps the mark until the awake window ends.
    void theBusyMarkTurnsTextsAwayUntilTheAwakeWindowEnds()
    {
        assistant_->teacherip = QStringLiteral("teacher.invalid");
        assistant_->hear(QStringLiteral("开始广播"));
        QCOMPARE(received(local_), QList<QByteArray>{kOn});
        QVERIFY(voice_.said.isEmpty());
        QCOMPARE(assistant_->Timer1Tag, 1);
        assistant_->teacherip.clear();
        assistant_->hear(QStringLiteral("开始广播"));
        QVERIFY(received(local_).isEmpty());
        assistant_->Timer1->setInterval(50);
        assistant_->Timer1->start();
        QTRY_VERIFY(!assistant_->awake());
        QCOMPARE(assistant_->Timer1Tag, 0);
    }
};

QTEST_GUILESS_MAIN(TestAssistantBehaviour)
#include "test_assistantbehaviour.moc"
