// The main window offscreen: start, activation, language items, port and core checks,
// and its width and memory under a stream of datagrams.

#include "app/startup.h"
#include "assistant/assistant.h"
#include "player/playerwindow.h"
#include "shell/logwindow.h"
#include "shell/mainwindow.h"
#include "widgets/captionpanel.h"
#include "widgets/clickablelabel.h"
#include "widgets/mnemonics.h"
#include "widgets/statusline.h"

#include "comparetranscripts.h"
#include "inifile.h"
#include "processcontrol.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "headlessvoxmira.h"
#include "processmemory.h"
#include "udpflood.h"
#include "windowactivation.h"

#include <memory>

namespace {

// A program folder and working directory of its own for each test.
struct Installation
{
    QTemporaryDir dir;
    // context points to messages and the windows are built on context, so an Installation has to
    // outlive the windows it starts; the tests declare it before main.
    vx::RecordingMessageSink messages;
    vx::AppContext context;

    explicit Installation(QStringList arguments = {}, bool withCore = false)
    {
        // The configuration file is looked up in the working directory, the core in the program
        // folder; here both are the same temporary folder, so ini() and addCore() reach both.
        QDir::setCurrent(dir.path());
        context.programFolder = dir.path() + '/';
        context.programPath = context.programFolder + QStringLiteral("voxmira");
        context.arguments = arguments;
        context.messages = &messages;
        // Tests about the port set 8848 themselves before they create the windows; the others stay
        // off it.
        context.udpPort = 0;
        QDir(dir.path()).mkdir(QStringLiteral("mp3files")); // as installed beside the program
        if (withCore) addCore();
    }

    // An empty file is enough for the check that the core is present. It cannot be run, so tests
    // that need a live process bring their own.
    void addCore()
    {
        QFile core(context.programFolder + QStringLiteral("nimbrelspeechcore.exe"));
        QVERIFY(core.open(QIODevice::WriteOnly));
    }

    // An INI text file in spite of its ending.
    QString ini() const { return dir.filePath(QStringLiteral("labcfg.dll")); }

    // Starts the program: the windows are created and the main window is shown and
    // activated, which runs its activation sequence.
    std::unique_ptr<Tfrmmainai> start()
    {
        vx::AppContext fresh = context; // a restart: new windows, same files
        context = fresh;
        auto main = vx::createWindows(context);
        // QVERIFY returns without a value on failure, which a function returning a pointer does
        // not allow, hence the lambda. A failure is recorded and start() still hands back the
        // window.
        [&] { QVERIFY(vx::test::activate(main.get())); }();
        return main;
    }
};

// Caption and text in one string per message, so a single comparison checks number, order and
// wording.
QStringList texts(const vx::RecordingMessageSink& sink)
{
    QStringList out;
    for (const auto& m : sink.messages)
        out << m.caption + QStringLiteral("|") + m.text;
    return out;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startSequenceSetsCaptionBannerAndAutoSaveNames()
    {
        Installation app({}, true);
        auto main = app.start();
        QCOMPARE(main->windowTitle(), QStringLiteral("青岚屿 AI 判分系统   (Ver:%1)").arg(VX_FILE_VERSION));
        QVERIFY(QRegularExpression(R"(^\d+\.\d+\.\d+\.\d+$)")
                    .match(main->ApplicationVer1.FileVersion())
                    .hasMatch());
        QCOMPARE(main->Paneltop->text(), QStringLiteral("青岚屿 AI 判分系统"));
        QCOMPARE(main->lbllogo->text(), main->Paneltop->text());
        QCOMPARE(main->lblscore->text(), QStringLiteral("\r\n\r\n得分：\r\n暂无"));

        // Group 1 is the time stamp, group 2 the kind. The anchors also rule out a subfolder once
        // the program folder is cut off the front.
        const QRegularExpression name(R"(^(\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d)_(src|tra)\.txt$)");
        const auto floor = name.match(main->floorfilename.mid(app.context.programFolder.size()));
        const auto tran = name.match(main->tranfilename.mid(app.context.programFolder.size()));
        QVERIFY(main->floorfilename.startsWith(app.context.programFolder));
        QVERIFY(floor.hasMatch() && tran.hasMatch());
        // Both names carry the same time, so the two files of a session can be matched up.
        QCOMPARE(floor.captured(1), tran.captured(1));
        QCOMPARE(floor.captured(2), QStringLiteral("src"));
        QCOMPARE(main->lblinfo->text(), QStringLiteral("自动保存文件名：") + floor.captured(0));
        QVERIFY(app.messages.messages.empty());
    }

    void windowLargerThanWorkAreaIsShrunkWithoutTouchingThePlayer()
    {
        Installation app({}, true);
        auto main = app.start();
        const QRect area = main->screen()->availableGeometry();
        QVERIFY(main->width() <= area.width() && main->height() <= area.height());
        // Resizing must leave the player alone: still a child of the main window and still hidden.
        main->resize(900, 500);
        QVERIFY(main->playerWindow()->parentWidget() == main.get());
        QVERIFY(main->playerWindow()->isHidden());
    }

    void missingCoreDisablesToolsAndSaysSoAtEachActivation()
    {
        Installation app({QStringLiteral("/xiaolan")});
        auto main = app.start();
        // The teacher opens the score log window and comes back: a second activation.
        main->mnushowlog->trigger();
        QVERIFY(vx::test::activate(main->logWindow()));
        QVERIFY(vx::test::activate(main.get()));
        // The suffix is appended at each activation and the caption is not reset, so two
        // activations leave it twice.
        QCOMPARE(main->Paneltop->text(),
                 QStringLiteral("青岚屿 AI 判分系统    (组件丢失！)    (组件丢失！)"));
        QCOMPARE(main->lbllogo->text(), main->Paneltop->text());
        QVERIFY(!main->Paneltool->isEnabled());
        QCOMPARE(texts(app.messages), QStringList(2, QStringLiteral("启动|没有找到核心文件，不能运行")));
        QCOMPARE(app.messages.messages[0].icon, vx::MessageIcon::None);
        QVERIFY2(!main->Paneltool->isHidden(), "no assistant layout without the core");
    }

    void presentCoreLeavesToolsEnabled()
    {
        Installation app({}, true);
        auto main = app.start();
        QVERIFY(main->Paneltool->isEnabled());
        QCOMPARE(main->Paneltop->text(), QStringLiteral("青岚屿 AI 判分系统"));
        QCOMPARE(main->corefilename, QStringLiteral("nimbrelspeechcore.exe"));
        QVERIFY(app.messages.messages.empty());
    }

    void assistantModeOnlyForTheExactArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("assistant");
        // The argument may stand anywhere in the list, but counts only when it equals /xiaolan
        // exactly, case and blanks included.
        QTest::newRow("exact") << QStringList{"/file:a.mp3", "/xiaolan"} << true;
        QTest::newRow("upper case") << QStringList{"/XIAOLAN"} << false;
        QTest::newRow("longer") << QStringList{"/xiaolan2"} << false;
        QTest::newRow("blank") << QStringList{"/xiaolan "} << false;
        QTest::newRow("no slash") << QStringList{"xiaolan"} << false;
        QTest::newRow("none") << QStringList{} << false;
    }

    void assistantModeOnlyForTheExactArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, assistant);
        Installation app(arguments, true);
        auto main = app.start();
        // isHidden() tells what was set on the widget itself, whatever the state of its parents,
        // unlike isVisible().
        QCOMPARE(!main->cmdxiaolan->isHidden(), assistant);
        QCOMPARE(main->Paneltool->isHidden(), assistant);
        QCOMPARE(main->Panelbottom->isHidden(), assistant);
        QCOMPARE(main->cmdxiaolan->isChecked(), assistant);
        if (assistant) {
            // A child of a hidden panel is not shown, so the label has to sit directly in the
            // central widget in this mode.
            QCOMPARE(main->lblinfo->parentWidget(), main->centralWidget());
            QCOMPARE(main->width(), 500);
        }
    }

    void languageItemsShowHideAndPersist()
    {
        Installation app({}, true);
        {
            auto main = app.start();
            QVERIFY(!main->cmdselect_cn->isHidden() && !main->cmdselect_eng->isHidden());
            QVERIFY(main->cmdselect_de->isHidden());
            QVERIFY(main->mnulangcn->isChecked() && main->mnulangen->isChecked() &&
                    !main->mnulangde->isChecked());
            // No settings beside the core: English has Debian's model, the others none.
            QVERIFY2(main->cmdselect_cn->toolTip().contains(QStringLiteral("zh-CN")),
                     qPrintable(main->cmdselect_cn->toolTip()));
            QVERIFY(main->cmdselect_de->toolTip().contains(QStringLiteral("de-DE")));
            QCOMPARE(main->cmdselect_eng->toolTip(), QString());

            main->mnulangde->trigger();
            QVERIFY(!main->cmdselect_de->isHidden());
            QCOMPARE(vx::IniFile(app.ini()).readString("vxlab", "showbtn_de", ""), QStringLiteral("1"));
            main->mnulangde->trigger();
            QVERIFY(main->cmdselect_de->isHidden());
            QCOMPARE(vx::IniFile(app.ini()).readString("vxlab", "showbtn_de", ""), QStringLiteral("0"));

            main->mnulangcn->trigger();
            main->mnulangen->trigger();
            QVERIFY(main->cmdselect_cn->isHidden() && main->cmdselect_eng->isHidden());
        }
        auto restarted = app.start();
        QVERIFY(restarted->cmdselect_cn->isHidden() && restarted->cmdselect_eng->isHidden());
        QVERIFY(restarted->cmdselect_de->isHidden());
        QVERIFY(!restarted->mnulangcn->isChecked() && !restarted->mnulangen->isChecked());
    }

    void configurationFileFromTheWorkingDirectory()
    {
        Installation app({}, true);
        QFile file(app.ini());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[vxlab]\r\nshowbtn_de=0x1\r\nshowbtn_en=yes\r\n[system]\r\nteacherip=192.0.2.7\r\n");
        file.close();
        auto main = app.start();
        QCOMPARE(main->playerWindow()->ini.fileName(), app.ini());
        QVERIFY(!main->cmdselect_de->isHidden());
        QVERIFY2(!main->cmdselect_eng->isHidden(), "not an integer: the default");
        QCOMPARE(main->assistant().teacherip, QStringLiteral("192.0.2.7"));
    }

    void refusedConfigurationWriteIsShownAndTheProgramGoesOn()
    {
        Installation app({}, true);
        // A folder with the file's name makes the write fail, whatever the rights of the user
        // running the test.
        QVERIFY(QDir(app.dir.path()).mkdir(QStringLiteral("labcfg.dll")));
        auto main = app.start();
        main->mnulangde->trigger();
        QCOMPARE(texts(app.messages),
                 QStringList{QStringLiteral("青岚屿 AI 判分系统|Unable to write to ") + app.ini()});
        QCOMPARE(app.messages.messages[0].icon, vx::MessageIcon::Error);
        // The button stays hidden when its setting cannot be saved.
        QVERIFY(main->cmdselect_de->isHidden());
        main->mnulangcn->trigger(); // still answering
        // The second trigger reaches its handler and reports its own failed write. size_t because
        // QCOMPARE wants equal types.
        QCOMPARE(app.messages.messages.size(), size_t(2));
    }

    void modeButtonsHaveAtMostOneDown()
    {
        Installation app({}, true);
        auto main = app.start();
        // German is hidden by default, so it is shown before it is used.
        main->mnulangde->trigger();
        // Toggled as a click toggles them; a click also starts a run (its own tests).
        main->cmdselect_cn->toggle();
        main->cmdselect_de->toggle();
        QVERIFY(!main->cmdselect_cn->isChecked() && main->cmdselect_de->isChecked());
        // The button that is down can be released, leaving none down; an exclusive button group
        // would refuse that.
        main->cmdselect_de->toggle();
        QVERIFY(!main->cmdselect_de->isChecked() && !main->cmdselect_cn->isChecked());
    }

    void showcutEmbedsThePlayer()
    {
        Installation app({}, true);
        auto main = app.start();
        main->show();
        main->cmdshowcutClick();
        Tfrmcutplayer* player = main->playerWindow();
        // QCOMPARE needs both pointers to have one type, hence the cast to the base class.
        QCOMPARE(player->parentWidget(), static_cast<QWidget*>(main->Panelwave));
        QCOMPARE(player->windowTitle(), QStringLiteral("可视播放器"));
        QVERIFY(player->isVisible() && player->Memo2->isHidden());
        main->resize(main->width() - 40, main->height() - 30);
        // The resize reaches the layout through events; without this the player's geometry might
        // be compared too early.
        QCoreApplication::processEvents();
        QCOMPARE(player->geometry(), main->Panelwave->contentsRect());
    }

    // With the player's tools shown every Alt+letter reaches one control, and Alt+E is
    // still an English run.
    void everyAcceleratorReachesOneControl()
    {
        Installation app({}, true);
        auto main = app.start();
        main->show();
        main->cmdshowcutClick();
        main->playerWindow()->cmdmore->click();
        QVERIFY(main->playerWindow()->Paneltools->isVisible());
        QMap<QChar, QString> seen;
        for (const QAbstractButton* button : main->findChildren<QAbstractButton*>()) {
            const QChar letter = vx::mnemonicLetter(button->text());
            // Shown or not (播放 and 暂停 take turns); other windows' buttons aside.
            if (letter.isNull() || button->window() != main.get()) continue;
            QVERIFY2(!seen.contains(letter), qPrintable(seen.value(letter) + " / " + button->text()));
            seen.insert(letter, button->text());
        }
        for (const QAction* menu : main->menuBar()->actions())
            QVERIFY2(!seen.contains(vx::mnemonicLetter(menu->text())), qPrintable(menu->text()));
        QCOMPARE(main->cmdselect_eng->text(), QStringLiteral("英文判分(&E)"));

        QSignalSpy english(main->cmdselect_eng, &QAbstractButton::clicked);
        QTimer closer; // the run's selection dialog, cancelled
        connect(&closer, &QTimer::timeout, [] {
            if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
        });
        closer.start(20);
        QTest::keyClick(main.get(), Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(english.count(), 1);
    }

    // After a score the sixteen lines of the score panel still leave every control of
    // the window, the status line included, on a small screen: maximised or not.
    void aScoreFitsASmallScreen()
    {
        Installation app({}, true);
        auto main = app.start();
        main->show();
        main->cmdshowcutClick(); // the player embedded, as after a run
        const vx::ScoreResult result =
            vx::comparetranscripts({QStringLiteral("a b c d")}, {QStringLiteral("a b x d e")}, true);
        QCOMPARE(result.scoreText.count(QStringLiteral("\r\n")), 16);
        for (const QString& score : {main->lblscore->text(), result.scoreText})
            for (const QSize screen : {QSize(1366, 768), QSize(1280, 720), QSize(0, 720)}) {
                main->lblscore->setText(score);
                // Each level of the layout asks the next when its own has been redone.
                for (int pass = 0; pass < 5; ++pass)
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                // Width 0: the smallest the window allows.
                main->resize(screen.expandedTo(QSize(main->minimumWidth(), 0)));
                QCoreApplication::processEvents();
                QCOMPARE(main->height(), screen.height());
                for (const QWidget* control : main->findChildren<QWidget*>()) {
                    if (!control->isVisible() || !(qobject_cast<const QAbstractButton*>(control) ||
                                                   qobject_cast<const QLabel*>(control) ||
                                                   qobject_cast<const QAbstractScrollArea*>(control)))
                        continue;
                    const QRect placed(control->mapTo(main.get(), QPoint(0, 0)), control->size());
                    QVERIFY2(main->rect().contains(placed), qPrintable(control->objectName()));
                    // Pictures that take any width aside, nothing is narrower than its caption needs.
                    if (control->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored)
                        QVERIFY2(control->width() >= control->minimumSizeHint().width(),
                                 qPrintable(control->objectName()));
                }
            }
        QVERIFY(main->lblinfo->isVisible());
    }

    // A stream of the longest partial texts, 450 a second, on a window that is shown:
    // the status line never widens the window (whose backing store would grow with it,
    // and stay), memory stays within 50 MB, and the newest words are what shows. The
    // answer's area keeps none of the lines it replaced (transcriptlines.h).
    void streamOfLongPartialTextsKeepsTheWindowAndShowsTheNewestWords()
    {
        Installation app({}, true);
        auto main = app.start();
        QVERIFY(!main->Memo1->isUndoRedoEnabled());
        main->resize(1000, 700);
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        const int width = main->width();
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        const double before = vx::test::residentMegabytes();
        double peak = before;
        {
            vx::test::UdpFlood stream(fd, "127.0.0.1", main->IdUDPServer1->localPort(), 8000, 450,
                                      std::chrono::seconds(6));
            while (!stream.finished()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                peak = std::max(peak, vx::test::residentMegabytes());
                QCOMPARE(main->width(), width);
            }
        }
        ::close(fd);
        const QString newest = QString(7990, QChar('q')) + QStringLiteral("最新的字");
        QUdpSocket core;
        core.writeDatagram((QChar('P') + newest).toUtf8(), QHostAddress::LocalHost,
                           main->IdUDPServer1->localPort());
        QTRY_COMPARE_WITH_TIMEOUT(main->lblinfo->text(), QStringLiteral("答卷识别中: ") + newest,
                                  60000); // the backlog first
        QTest::qWait(200);                // painted
        QCOMPARE(main->width(), width);
        if (vx::test::memoryFiguresMeaningful)
            QVERIFY2(peak - before < 50,
                     qPrintable(QStringLiteral("%1 MB more during the stream").arg(peak - before)));
        auto* line = qobject_cast<vx::StatusLine*>(main->lblinfo);
        QVERIFY(line);
        QVERIFY2(line->shownText().endsWith(QStringLiteral("qq最新的字")) && line->shownText().size() < 1000,
                 qPrintable(line->shownText()));
        QCOMPARE(main->Memo1->toPlainText(), newest);
    }

    // Closing ends the cores that report to the window; live listening's carry no port
    // and report to 8848, the window's port here.
    void closingEndsTheRunningSpeechCoresOfTheWindow()
    {
        Installation app({}, true);
        app.context.udpPort = 8848;
        const QString core = app.dir.filePath(QStringLiteral("bin/nimbrelspeechcore.exe"));
        QDir(app.dir.path()).mkdir(QStringLiteral("bin"));
        // A copy of sleep under the core's name plays the running core: it is found by process
        // name, and its 30 seconds keep it from ending by itself before the check.
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), core));
        QFile::setPermissions(core, QFile::ReadOwner | QFile::ExeOwner);
        for (int i = 0; i < 2; ++i)
            QVERIFY(vx::startProgram('"' + core + "\" 30", vx::ShowMode::Hidden, app.context.programFolder) >
                    0);
        // At least two, since a core from elsewhere on the machine may be listed too.
        QTRY_VERIFY(vx::findProcesses(QStringLiteral("nimbrelspeechcore.exe")).size() >= 2);
        // Both processes are running before the window exists, so closing has to find them among
        // the system's processes. The check after close() does not wait: they must be gone when it
        // returns.
        auto main = app.start();
        main->close();
        QVERIFY(!vx::CheckTask(QStringLiteral("nimbrelspeechcore.exe")));
    }

    void takenPortEndsTheProgramWithItsMessage()
    {
        QUdpSocket first;
        // DontShareAddress makes the binding exclusive, so the window's own bind must fail.
        QVERIFY(first.bind(QHostAddress::AnyIPv4, 8848, QAbstractSocket::DontShareAddress));
        Installation app({}, true);
        app.context.udpPort = 8848;
        // createWindows() directly, since start() would also activate a window that is not to be
        // used. The refusal comes back as terminateRequested in the context.
        auto main = vx::createWindows(app.context);
        QVERIFY(app.context.terminateRequested);
        QCOMPARE(texts(app.messages),
                 QStringList{QStringLiteral(
                     "启动|网络端口已经被绑定，请检查后再运行。可能是已经启动了程序的一个实例。"
                     "\r\n\r\n按确定退出。")});
        QVERIFY(!main->Timer1->isActive());
        QCOMPARE(first.state(), QAbstractSocket::BoundState);
    }

    void secondCopyOfTheProgramEndsWithThePortMessage()
    {
        QTemporaryDir cwd;
        QProcess first, second;
        for (QProcess* p : {&first, &second})
            vx::test::prepareHeadlessVoxmira(*p, cwd.path());
        const QString program = QStringLiteral(VX_PROGRAM_DIR "/voxmira");
        first.start(program, {});
        QVERIFY(first.waitForStarted());
        // The taken port shows that the first copy is up; started sooner, the second might get it
        // instead.
        QTRY_VERIFY_WITH_TIMEOUT(portTaken(8848), 10000);
        second.start(program, {});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY(second.exitCode() != 0);
        QVERIFY(
            QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("网络端口已经被绑定")));
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(portTaken(8848));
        // The wait lets the port go before the next test needs it.
        first.kill();
        first.waitForFinished();
    }

    void programEndsOnTerminationSignal()
    {
        // Ctrl+C in a terminal, `kill`, the end of a session: the program must go.
        QTemporaryDir cwd;
        QProcess program;
        vx::test::prepareHeadlessVoxmira(program, cwd.path());
        program.start(QStringLiteral(VX_PROGRAM_DIR "/voxmira"), {});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(portTaken(8848), 10000);
        QTest::qWait(1500); // the player window has opened its audio output by now
        QCOMPARE(program.state(), QProcess::Running);
        program.terminate();
        const bool ended = program.waitForFinished(5000);
        // The program is ended before the verdict, because a failing QVERIFY2 returns at once and
        // would skip this clean-up.
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        QVERIFY2(ended, "SIGTERM did not end the program");
    }

    // "voxmira /xiaolan" ended by a signal leaves no live core (and microphone) behind:
    // SIGTERM and its kind end the cores it started; a core whose parent is killed ends
    // by itself.
    void anAssistantEndedBySignalLeavesNoCore_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGKILL") << int(SIGKILL);
    }

    void anAssistantEndedBySignalLeavesNoCore()
    {
        QFETCH(int, signal);
        // A program folder of its own, whose core has a "zh-CN" model (Debian's English
        // one) and listens to SDL's dummy input.
        QTemporaryDir folder;
        // Both are copied so that the speechcore.ini written below lies beside them and the
        // installed folder stays untouched.
        for (const QString name : {"voxmira", "nimbrelspeechcore.exe"})
            QVERIFY(QFile::copy(QStringLiteral(VX_PROGRAM_DIR "/") + name, folder.filePath(name)));
        QFile ini(folder.filePath(QStringLiteral("speechcore.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[zh-CN]\n"
                  "AcousticModel=/usr/share/pocketsphinx/model/en-us/en-us\n"
                  "LanguageModel=/usr/share/pocketsphinx/model/en-us/en-us.lm.bin\n"
                  "Dictionary=/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict\n");
        ini.close();
        QProcess program;
        vx::test::prepareHeadlessVoxmira(program, folder.path());
        program.start(folder.filePath(QStringLiteral("voxmira")), {QStringLiteral("/xiaolan")});
        QVERIFY(program.waitForStarted());
        const auto cores = [] { return vx::findProcesses(QStringLiteral("nimbrelspeechcore.exe")); };
        // Exactly one: a core left by an earlier row or another program would fail here.
        QTRY_COMPARE_WITH_TIMEOUT(cores().size(), size_t(1), 20000);
        QTest::qWait(1500);
        QCOMPARE(cores().size(), size_t(1)); // listening, not ended for want of a model

        ::kill(pid_t(program.processId()), signal);
        QVERIFY(program.waitForFinished(10000));
        // QProcess reports CrashExit when a signal ended the process. The program must therefore
        // die of the signal even after ending its cores; a handler that calls exit() would give
        // NormalExit.
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        // After SIGKILL the program can clean up nothing, and its core needs a moment to notice
        // that its parent is gone.
        QTRY_VERIFY_WITH_TIMEOUT(cores().empty(), 10000);
    }

private:
    // Tries to bind the port exclusively, which fails while another socket holds it. The probe
    // gives the port back on return.
    static bool portTaken(quint16 port)
    {
        QUdpSocket probe;
        return !probe.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
