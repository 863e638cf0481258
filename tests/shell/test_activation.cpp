// When the main window's activation sequence runs, driven by real activation events of
// the offscreen platform: at the first showing and when the main window comes back from
// another window of Voxmira, but not when the teacher comes back from another program
// (a window of no Voxmira widget, which leaves the application without an active window).

#include "app/startup.h"
#include "run/selectdialog.h"
#include "shell/logwindow.h"
#include "shell/mainwindow.h"
#include "widgets/captionpanel.h"
#include "widgets/statusline.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "windowactivation.h"
#include <functional>
#include <memory>

namespace {

// Records each message and shows it as a real message box that closes itself, so the
// box takes and gives back activation as on a desktop.
class ShowingMessageSink : public vx::RecordingMessageSink
{
public:
    void show(QWidget* parent, const vx::ShownMessage& message) override
    {
        vx::RecordingMessageSink::show(parent, message);
        QMessageBox box(QMessageBox::NoIcon, message.caption, message.text, QMessageBox::Ok, parent);
        QTimer::singleShot(100, &box, &QMessageBox::accept);
        box.exec();
    }
};

// A program folder without the speech core, so every run of the activation sequence
// leaves one "没有找到核心文件" message behind.
struct Installation
{
    QTemporaryDir dir;
    ShowingMessageSink messages;
    vx::AppContext context;
    std::unique_ptr<Tfrmmainai> main;

    explicit Installation(QStringList arguments = {})
    {
        QDir::setCurrent(dir.path());
        QDir(dir.path()).mkdir(QStringLiteral("mp3files"));
        context.programFolder = dir.path() + '/';
        context.programPath = context.programFolder + QStringLiteral("voxmira");
        context.arguments = arguments;
        context.messages = &messages;
        context.udpPort = 0;
    }

    void addCore()
    {
        QFile(context.programFolder + QStringLiteral("nimbrelspeechcore.exe")).open(QIODevice::WriteOnly);
    }

    void showMain()
    {
        main = vx::createWindows(context);
        main->show();
        activate(main.get());
    }

    int runs() const { return static_cast<int>(messages.messages.size()); }

    // Shows the window and activates it, again if needed: the offscreen platform has no
    // window manager to hand activation back when a message box closes.
    static void activate(QWidget* window) { QVERIFY(vx::test::activate(window)); }
};

// Another program's window: a plain window with no widget of Voxmira in it.
void switchToAnotherProgram(QWindow& other)
{
    other.resize(200, 100);
    other.show();
    other.requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), &other);
    QCOMPARE(QApplication::activeWindow(), nullptr);
}

} // namespace

class TestActivation : public QObject
{
    Q_OBJECT

private slots:
    void theSequenceRunsWhenFocusComesBackFromAnotherVoxmiraWindow_data()
    {
        QTest::addColumn<std::function<QWidget*(Tfrmmainai&)>>("between");
        QTest::addColumn<int>("runs");
        using Window = std::function<QWidget*(Tfrmmainai&)>;
        QTest::newRow("selection dialog")
            << Window([](Tfrmmainai& c) -> QWidget* { return c.selectFileDialog(); }) << 2;
        QTest::newRow("log window") << Window([](Tfrmmainai& c) -> QWidget* { return c.logWindow(); }) << 2;
        QTest::newRow("a message box of Voxmira") << Window([](Tfrmmainai& c) -> QWidget* {
            auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("青岚屿 AI 判分系统"),
                                        QStringLiteral("提示"), QMessageBox::Ok, &c);
            box->setAttribute(Qt::WA_DeleteOnClose);
            return box;
        }) << 2;
    }

    void theSequenceRunsWhenFocusComesBackFromAnotherVoxmiraWindow()
    {
        QFETCH(std::function<QWidget*(Tfrmmainai&)>, between);
        QFETCH(int, runs);
        Installation app;
        app.showMain();
        QCOMPARE(app.runs(), 1);
        QWidget* other = between(*app.main);
        Installation::activate(other);
        QCOMPARE(app.runs(), 1);
        other->close();
        Installation::activate(app.main.get());
        QCOMPARE(app.runs(), runs);
    }

    void comingBackFromAnotherProgramDoesNotRunIt()
    {
        Installation app;
        app.showMain();
        QCOMPARE(app.runs(), 1);
        QWindow otherProgram;
        for (int i = 0; i < 3; ++i) {
            switchToAnotherProgram(otherProgram);
            Installation::activate(app.main.get());
        }
        QCOMPARE(app.runs(), 1);
        QCOMPARE(app.main->Paneltop->text(), QStringLiteral("青岚屿 AI 判分系统    (组件丢失！)"));

        // Another program, then the log window, then back: Voxmira's own window counts.
        switchToAnotherProgram(otherProgram);
        Installation::activate(app.main->logWindow());
        Installation::activate(app.main.get());
        QCOMPARE(app.runs(), 2);
    }

    void theSequencesOwnMessageBoxDoesNotRunItAgain()
    {
        Installation app;
        app.showMain(); // shows and closes the missing-core box, then comes back
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(app.main->isActiveWindow());
        QCOMPARE(app.runs(), 1);
    }

    void theAssistantIsNotRestartedByComingBackFromAnotherProgram()
    {
        Installation app({QStringLiteral("/xiaolan")});
        app.addCore(); // not a program: the assistant says it cannot start the core
        app.showMain();
        QCOMPARE(app.main->lastBalloon.shown, 1);
        QVERIFY(app.main->cmdxiaolan->isChecked());
        QCOMPARE(app.main->width(), 500);
        // Without a tray the window stays up, its status line saying what the balloon would.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        QVERIFY(!app.main->isMinimized());
        QCOMPARE(app.main->lblinfo->text(), app.main->lastBalloon.text);

        QWindow otherProgram;
        switchToAnotherProgram(otherProgram);
        Installation::activate(app.main.get());
        QCOMPARE(app.main->lastBalloon.shown, 1);

        Installation::activate(app.main->logWindow());
        Installation::activate(app.main.get());
        QCOMPARE(app.main->lastBalloon.shown, 2);
        QCOMPARE(app.runs(), 0);
    }
};

QTEST_MAIN(TestActivation)
#include "test_activation.moc"
