// The voice assistant in the real main window, in a network and process namespace of
// its own: recognised texts arrive as datagrams on the window's UDP server (8848), the
// commands are caught by listeners on port 7788 of localhost and of a teacher console at
// 127.0.0.2, speech plays on SDL's dummy device, and the live-listening core is the
// real "nimbrelspeechcore.exe".

#include "app/startup.h"
#include "assistant/assistant.h"
#include "assistant/commandtable.h"
#include "assistant/voiceslot.h"
#include "processcontrol.h"
#include "shell/mainwindow.h"
#include "widgets/clickablelabel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>
#include <csignal>
#include <memory>

namespace {

const QString kOn = QStringLiteral("ID_XIAOLAN_BROADSCREENON");
const QString kOnReply = QStringLiteral("好的，我们要广播啦！");
// Another loopback address, so both listeners can hold port 7788 on one machine.
const QHostAddress kTeacher(QStringLiteral("127.0.0.2"));

// Everything a listener on port 7788 received so far.
QList<QByteArray> received(QUdpSocket& listener)
{
    // Reading removes the datagrams, so a second call returns only what came since the first. An
    // empty datagram still counts, as an empty entry.
    QList<QByteArray> out;
    while (listener.hasPendingDatagrams()) {
        QByteArray datagram(static_cast<int>(listener.pendingDatagramSize()), '\0');
        listener.readDatagram(datagram.data(), datagram.size());
        out << datagram;
    }
    return out;
}

// The list received returns when the same identifier arrived n times.
QList<QByteArray> times(int n, const QString& identifier)
{
    return QList<QByteArray>(n, identifier.toUtf8());
}

// Collects the first argument of each recorded signal, here the text being spoken.
QStringList strings(const QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& call : spy)
        out << call.at(0).toString();
    return out;
}

} // namespace

class TestAssistant : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder_;
    vx::RecordingMessageSink messages_;
    // Holds a pointer to messages_ and is handed to the windows, so both are declared before main_
    // and destroyed after it.
    vx::AppContext context_;
    std::unique_ptr<Tfrmmainai> main_;
    QUdpSocket core_; // stands in for the speech core's datagrams
    QUdpSocket local_, teacher_;
    std::unique_ptr<QSignalSpy> spoken_;

    Tfrmmainai& main() { return *main_; }

    void startWindows(const QStringList& arguments = {})
    {
        context_.arguments = arguments;
        main_ = vx::createWindows(context_);
        // A failed check in a helper returns from the helper only; the calling test runs on.
        QVERIFY(!context_.terminateRequested);
        // Attached once the windows exist, so only speech from here on is counted.
        spoken_ = std::make_unique<QSignalSpy>(main_->objSAPI, &vx::VoiceSlot::speechStarted);
    }

    // The speech core recognised a sentence; returns when the window has handled it,
    // replies spoken and commands sent.
    void recognise(const QString& sentence)
    {
        // Counted before sending, because the new line in Memo1 is the sign that the text was
        // handled. Tests that expect nothing to happen rely on this wait too, or they would look
        // too early.
        const int lines = main_->Memo1->blockCount();
        core_.writeDatagram((QStringLiteral("F") + sentence).toUtf8(), QHostAddress::LocalHost, 8848);
        QTRY_VERIFY_WITH_TIMEOUT(main_->Memo1->blockCount() > lines, 30000);
    }

    // The assistant on (its button down) and in its awake window.
    void awake()
    {
        // Sets the state directly, without a wake word, so no wake reply appears among the spoken
        // texts.
        main_->cmdxiaolan->setChecked(true);
        main_->Timer1->start();
    }
    // Needed because the awake window already runs right after start.
    void asleep() { main_->Timer1->stop(); }

    // Places the real speech core in the program folder; zhModel gives it a "zh-CN"
    // model (Debian's English one, which is all a stock machine has).
    void installCore(bool zhModel)
    {
        const QString core = context_.programFolder + QStringLiteral("nimbrelspeechcore.exe");
        QVERIFY(QFile::copy(QStringLiteral(VX_PROGRAM_DIR "/nimbrelspeechcore.exe"), core));
        // Without the ini file the core has no Chinese model, which is the case one test wants.
        if (!zhModel) return;
        QFile ini(context_.programFolder + QStringLiteral("speechcore.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[zh-CN]\n"
                  "AcousticModel=/usr/share/pocketsphinx/model/en-us/en-us\n"
                  "LanguageModel=/usr/share/pocketsphinx/model/en-us/en-us.lm.bin\n"
                  "Dictionary=/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict\n");
    }

private slots:
    void init()
    {
        folder_ = std::make_unique<QTemporaryDir>();
        // Relative paths now resolve inside the test's own folder.
        QDir::setCurrent(folder_->path());
        QDir(folder_->path()).mkdir(QStringLiteral("mp3files"));
        // Clears what an earlier test left, such as its arguments or a request to terminate.
        context_ = {};
        // The closing slash matters, since file names are appended to this directly.
        context_.programFolder = folder_->path() + '/';
        context_.programPath = context_.programFolder + QStringLiteral("voxmira");
        context_.messages = &messages_;
        context_.udpPort = 8848;
        // Bound before any window exists, so no command can be missed.
        QVERIFY(local_.bind(QHostAddress::LocalHost, 7788));
        QVERIFY(teacher_.bind(kTeacher, 7788));
    }

    void cleanup()
    {
        if (main_) main_->close(); // ends the live core, as the program does
        // The spy watches an object of the main window, so it goes first.
        spoken_.reset();
        main_.reset();
        local_.close();
        teacher_.close();
        // Undoes the sound settings of the test with a missing input. Doing it here covers a test
        // that stopped at a failed check.
        qputenv("SDL_AUDIODRIVER", "dummy");
        qunsetenv("SDL_DISKAUDIOFILEIN");
    }

    void wakeWordWhileAsleepWithTheButtonDownWakesWithoutACommand()
    {
        startWindows();
        asleep();
        main().cmdxiaolan->setChecked(true);
        recognise(QStringLiteral("小岚同学"));
        QCOMPARE(strings(*spoken_), QStringList{vx::assistant::wakeReply()});
        QCOMPARE(main().lastBalloon.text, vx::assistant::wakeReply());
        QCOMPARE(main().lastBalloon.title, QStringLiteral("小岚同学"));
        QCOMPARE(main().lastBalloon.timeoutMs, 20000);
        QCOMPARE(main().lastBalloon.icon, QSystemTrayIcon::Information);
        QVERIFY2(main().Timer1->isActive(), "a full awake window begins");
        QVERIFY(main().Timer1->remainingTime() > 15000);
        QVERIFY(main().objSAPI->isEmpty());
        QCOMPARE(main().assistant().speakstr, QString());
        QCOMPARE(received(local_), {});
        QCOMPARE(received(teacher_), {});

        // Awake now: the next text is a command.
        recognise(QStringLiteral("开始广播"));
        QCOMPARE(received(local_), times(4, kOn));
    }

    void wakeWordWithTheButtonUpDoesNothing()
    {
        startWindows();
        asleep();
        recognise(QStringLiteral("小岚同学"));
        // recognise has already waited for the handling, so these zeros are not just early
        // readings.
        QCOMPARE(spoken_->count(), 0);
        QCOMPARE(main().lastBalloon.shown, 0);
        QVERIFY(!main().Timer1->isActive());
        QCOMPARE(received(local_), {});
    }

    // In the awake window right after start, but with the assistant off: the final
    // texts of a scoring run reach no command, whatever the student said.
    void textsOutsideTheAssistantSendNoCommand()
    {
        startWindows();
        QVERIFY(main().Timer1->isActive());
        QVERIFY(!main().cmdxiaolan->isChecked());
        recognise(QStringLiteral("我的电脑要重新启动"));
        recognise(QStringLiteral("小岚同学"));
        QCOMPARE(received(local_), {});
        QCOMPARE(spoken_->count(), 0);
        QCOMPARE(main().lastBalloon.shown, 0);
        QVERIFY(main().assistant().speakstr.isEmpty());
    }

    void commandsGoToTheLocalAndTheTeacherConsole_data()
    {
        // An empty identifier in a row does not mean silence: four empty datagrams are still
        // expected at each console.
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QByteArray>("identifier");
        QTest::addColumn<QString>("reply");
        QTest::newRow("broadcast on") << QStringLiteral("请开始广播") << kOn.toUtf8() << kOnReply;
        // The sentence of the second row holds both the phrase for starting and the one for
        // stopping, and only the stop command may go out.
        QTest::newRow("later rule wins")
            << QStringLiteral("开始广播，不对，停止广播") << QByteArray("ID_XIAOLAN_BROADSCREENOFF")
            << QStringLiteral("好的，关闭广播了。");
        QTest::newRow("reply without command")
            << QStringLiteral("开机怎么用") << QByteArray()
            << QStringLiteral("我可以帮你打开学生电脑，广播电脑，停止广播，你来试试吧。");
    }

    void commandsGoToTheLocalAndTheTeacherConsole()
    {
        QFETCH(QString, sentence);
        QFETCH(QByteArray, identifier);
        QFETCH(QString, reply);
        startWindows();
        main().assistant().teacherip = kTeacher.toString();
        awake();
        recognise(sentence);
        QCOMPARE(received(local_), QList<QByteArray>(4, identifier));
        QCOMPARE(received(teacher_), QList<QByteArray>(4, identifier));
        QCOMPARE(main().lastBalloon.text, reply);
        QCOMPARE(main().lastBalloon.shown, 1);
        QCOMPARE(strings(*spoken_), QStringList{reply});
        QCOMPARE(main().assistant().speakstr, reply);
        QCOMPARE(main().assistant().Timer1Tag, 0);
        QVERIFY(main().objSAPI->isEmpty());
    }

    void aRepeatedReplyIsSpokenOnceUntilAnotherComesBetween()
    {
        startWindows();
        awake();
        recognise(QStringLiteral("开始广播"));
        recognise(QStringLiteral("开始广播"));
        // Two sentences at four datagrams each: the repeated command is sent again although its
        // reply is neither spoken nor shown a second time.
        QCOMPARE(received(local_), times(8, kOn));
        QCOMPARE(strings(*spoken_), QStringList{kOnReply});
        QCOMPARE(main().lastBalloon.shown, 1);
        QVERIFY2(received(teacher_).isEmpty(), "no teacher address set");

        recognise(QStringLiteral("你好"));
        // An unknown sentence sends four empty identifiers and has an empty reply. That reply
        // replaces the remembered one, which is why the next broadcast reply is spoken again.
        QCOMPARE(received(local_), times(4, QString()));
        QCOMPARE(main().lastBalloon.shown, 2);
        QCOMPARE(main().lastBalloon.text, QString());
        recognise(QStringLiteral("开始广播"));
        QCOMPARE(received(local_), times(4, kOn));
        // The extra parentheses keep the commas of the list from splitting the macro's arguments.
        QCOMPARE(strings(*spoken_), (QStringList{kOnReply, QString(), kOnReply}));
    }

    void withoutAnyTeacherConsoleTheReplyIsStillSpoken()
    {
        local_.close();
        teacher_.close();
        startWindows();
        main().assistant().teacherip = kTeacher.toString();
        awake();
        recognise(QStringLiteral("开始广播"));
        QCOMPARE(strings(*spoken_), QStringList{kOnReply});
        QCOMPARE(main().assistant().Timer1Tag, 0);
    }

    void afterTheAwakeWindowTicksACommandDoesNothing()
    {
        startWindows();
        // Set before awake starts the timer, so the window lasts a tenth of a second.
        main().Timer1->setInterval(100);
        awake();
        QTRY_VERIFY(!main().Timer1->isActive());
        recognise(QStringLiteral("开始广播"));
        QCOMPARE(received(local_), {});
        QCOMPARE(spoken_->count(), 0);
    }

    void theBusyMarkTurnsTextsAway()
    {
        startWindows();
        awake();
        main().assistant().Timer1Tag = 1;
        recognise(QStringLiteral("开始广播"));
        QCOMPARE(received(local_), {});
        QCOMPARE(spoken_->count(), 0);
        QCOMPARE(main().assistant().Timer1Tag, 1);
    }

    void anUnresolvableTeacherEndsTheHandlingAndKeepsTheMark()
    {
        startWindows();
        main().assistant().teacherip = QStringLiteral("teacher.invalid");
        awake();
        recognise(QStringLiteral("开始广播"));
        QCOMPARE(received(local_), times(1, kOn));
        QCOMPARE(spoken_->count(), 0);
        QCOMPARE(main().lastBalloon.text, kOnReply);
        QCOMPARE(main().assistant().Timer1Tag, 1);
        main().Timer1Timer(); // the end of the awake window clears it
        QCOMPARE(main().assistant().Timer1Tag, 0);
    }

    void aCoreWithoutAChineseModelIsReportedInsteadOfTheGreeting()
    {
        installCore(false);
        startWindows({QStringLiteral("/xiaolan")});
        // Called directly, so the result can be checked on the next line without waiting for the
        // window system.
        main().FormActivate();
        QCOMPARE(main().lblscore->text(), QStringLiteral("小岚同学待命中..."));
        QVERIFY2(main().lblinfo->text().contains(QStringLiteral("speechcore.ini")),
                 qPrintable(main().lblinfo->text()));
        QCOMPARE(main().lastBalloon.text, main().lblinfo->text());
        // The exact list also proves that no greeting was spoken before or after the report.
        QCOMPARE(strings(*spoken_), QStringList{main().lblinfo->text()});
        // The core must have ended, not stay behind without a model.
        QVERIFY(!vx::CheckTask(QStringLiteral("nimbrelspeechcore.exe")));
    }

    void aCoreWithoutSoundInputIsReported()
    {
        installCore(true);
        startWindows({QStringLiteral("/xiaolan")});
        // The core's input becomes a file that is not there; this program's own audio
        // already runs on the dummy device.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILEIN", "/nonexistent/voxmira-input.raw");
        // The core is started from here and inherits the changed environment.
        main().FormActivate();
        QVERIFY2(main().lblinfo->text().contains(QStringLiteral("录音设备")),
                 qPrintable(main().lblinfo->text()));
        QCOMPARE(main().lastBalloon.text, main().lblinfo->text());
        QVERIFY(!strings(*spoken_).contains(vx::assistant::greeting()));
    }

    void aListeningCoreIsGreetedAndALaterEndIsReported()
    {
        installCore(true);
        startWindows({QStringLiteral("/xiaolan")});
        main().show();
        main().activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(spoken_->count(), 1, 15000);
        QCOMPARE(main().lastBalloon.text, vx::assistant::greeting());
        QCOMPARE(strings(*spoken_), QStringList{vx::assistant::greeting()});
        // It works from the tray where there is one; here (offscreen) there is none.
        QCOMPARE(main().isMinimized(), QSystemTrayIcon::isSystemTrayAvailable());
        const std::vector<pid_t> cores = vx::findProcesses(QStringLiteral("nimbrelspeechcore.exe"));
        QCOMPARE(cores.size(), size_t(1));
        const QString status = main().lblinfo->text();

        ::kill(cores.front(), SIGUSR1); // ends it as a crash would, without a core dump
        QTRY_VERIFY_WITH_TIMEOUT(main().lblinfo->text().contains(QString::number(128 + SIGUSR1)), 5000);
        QCOMPARE(main().lastBalloon.text, main().lblinfo->text());
        QVERIFY(main().lblinfo->text() != status);
    }
};

// Creates the application object and runs the private slots, with init before and cleanup after
// each test and each data row.
QTEST_MAIN(TestAssistant)
#include "test_assistant.moc"
