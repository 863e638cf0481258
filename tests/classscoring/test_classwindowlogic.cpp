// The class window on a fake of the main window (classwindowhost.h), with the converter
// and a stand-in speech core beside the program: a stop that keeps the rows done, the
// problems of its paths, the language it opens in, and a row opened through the main
// window. The class window in the whole program is test_classwindow's. In PID and
// network namespaces of its own, where every speech core is one of the test's.

#include "classwindowdriving.h"
#include "fakeclasswindowhost.h"
#include "testfiles.h"

#include "classrun.h"
#include "classtablemodel.h"
#include "classwindow.h"
#include "inifile.h"
#include "processcontrol.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using vx::test::readBytes;
using vx::test::writeBytes;

namespace {

const QString coreName = QStringLiteral("nimbrelspeechcore.exe");

// A program folder (also the working directory) with the hanging core and the
// converter beside the program, its configuration file, the fake main window and the
// class window on it.
struct ClassBench
{
    QTemporaryDir dir;
    QString folder = dir.path() + '/';
    vx::RecordingMessageSink messages;
    std::unique_ptr<vx::IniFile> ini;
    vx::AppContext context;
    vx::test::FakeClassWindowHost host;
    std::unique_ptr<vx::ClassWindow> window;

    ClassBench()
    {
        QDir::setCurrent(dir.path());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder + QStringLiteral("cache")));
        QFile::link(QStringLiteral(VX_HANGING_CORE), folder + coreName);
        QFile::link(QStringLiteral(VX_PROGRAM_DIR "/mp3towav.exe"), folder + QStringLiteral("mp3towav.exe"));
        context.programFolder = folder;
        context.programPath = folder + QStringLiteral("voxmira");
        context.messages = &messages;
        restart();
    }

    // A class window as the program makes it at start, on the configuration file as it
    // stands.
    vx::ClassWindow* restart()
    {
        window.reset();
        ini = std::make_unique<vx::IniFile>(
            vx::IniFile::pathInFolder(dir.path(), QStringLiteral("labcfg.dll")));
        context.ini = ini.get();
        window = std::make_unique<vx::ClassWindow>(context, host, nullptr);
        return window.get();
    }

    QString path(const QString& name) const { return folder + QStringLiteral("class/") + name; }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        writeBytes(path(name), bytes);
        return path(name);
    }

    vx::ClassWindow* openClassWindow() const
    {
        window->showWindow();
        (void)QTest::qWaitForWindowExposed(window.get());
        return window.get();
    }
};

} // namespace

class TestClassWindowLogic : public QObject
{
    Q_OBJECT

private slots:
    // Stopped midway: the rows done stay, the others wait, no core is left running and
    // nothing is kept for the recording given up; closing the window stops a run too.
    void stopKeepsTheRowsDoneAndEndsTheCores()
    {
        ClassBench room;
        // A core without the newer switches: a transcript beside a recording stands.
        room.ini->writeBool(QStringLiteral("vxlab"), QStringLiteral("expecttext"), false);
        const QString reference =
            room.write(QStringLiteral("lesson.txt"), "he was not an ill disposed young man\r\n");
        room.write(QStringLiteral("a.wav"), "RIFF");
        room.write(QStringLiteral("a.txt"), "he was not an ill man\r\n"); // its transcript, kept before
        room.write(QStringLiteral("b.wav"), "RIFF");
        room.write(QStringLiteral("c.wav"), "RIFF");
        room.write(QStringLiteral("d.txt"), "he was young\r\n");

        vx::ClassWindow* window = room.openClassWindow();
        QVERIFY(window);
        window->jobs = 1;
        window->comblang->setCurrentIndex(1);
        window->txtreference->setText(reference);
        window->txtfolder->setText(room.path({}));
        QTest::mouseClick(window->cmdstart, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return vx::findProcesses(coreName).size() == 1; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return window->table().doneCount() == 2; }, 5000));
        QCOMPARE(window->progress->text(), QStringLiteral("已完成 2/4"));

        QSignalSpy finished(&window->run(), &vx::ClassRun::finished);
        QTest::mouseClick(window->cmdstop, Qt::LeftButton);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.front().at(0).toBool(), true);
        QVERIFY(vx::findProcesses(coreName).empty());
        QCOMPARE(vx::test::statusColumn(window),
                 (QStringList{QStringLiteral("完成"), QStringLiteral("等待"), QStringLiteral("等待"),
                              QStringLiteral("完成")}));
        QCOMPARE(window->lblinfo->text(), QStringLiteral("已停止：完成 2/4 份答卷。"));
        QVERIFY(!QFileInfo::exists(room.path(QStringLiteral("b.txt"))));
        QVERIFY(!QFileInfo::exists(room.path(QStringLiteral("c.txt"))));
        QVERIFY(window->cmdstart->isEnabled() && window->cmdcsv->isEnabled());

        // The rows done export as vxscore writes them (a core it cannot start: the
        // answers given are the two done).
        vx::test::typeIntoSaveDialog(window, QStringLiteral("stopped.csv"));
        QTest::mouseClick(window->cmdcsv, Qt::LeftButton);
        const QString vxCsv = room.folder + QStringLiteral("vx.csv");
        const vx::test::ToolRun run =
            vx::test::vxscore({"--lang", "en", "--no-expect", "--csv", vxCsv, reference,
                               room.path(QStringLiteral("a.wav")), room.path(QStringLiteral("d.txt"))});
        QCOMPARE(run.status, 0);
        QCOMPARE(readBytes(room.path(QStringLiteral("stopped.csv"))), readBytes(vxCsv));

        // Closing the window stops its run.
        finished.clear();
        QTest::mouseClick(window->cmdstart, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return vx::findProcesses(coreName).size() == 1; }, 10000));
        window->close();
        QVERIFY(finished.wait(5000));
        QVERIFY(vx::findProcesses(coreName).empty());
    }

    // A path left empty or naming nothing is said in a message, and nothing runs.
    void pathProblemsAreSaidAndNothingRuns()
    {
        ClassBench room;
        const QString reference = room.write(QStringLiteral("lesson.txt"), "he was not\r\n");
        room.write(QStringLiteral("anna.txt"), "he was\r\n");
        const QString missing = room.folder + QStringLiteral("missing");
        const struct
        {
            QString reference, folder, message;
        } cases[] = {
            {{}, room.path({}), QStringLiteral("请填写原卷：文本文件或录音。")},
            {reference, QStringLiteral(" "), QStringLiteral("请填写答卷所在的文件夹。")},
            {reference, missing, QStringLiteral("找不到答卷文件夹：") + missing},
            {missing + QStringLiteral(".txt"), room.path({}),
             QStringLiteral("原卷：无法读取文件：%1（文件不存在）").arg(missing + QStringLiteral(".txt"))},
        };
        vx::ClassWindow* window = room.openClassWindow();
        QVERIFY(window);
        for (const auto& c : cases) {
            room.messages.messages.clear();
            window->txtreference->setText(c.reference);
            window->txtfolder->setText(c.folder);
            QTest::mouseClick(window->cmdstart, Qt::LeftButton);
            QVERIFY(vx::test::waitForEnd(window, 5000));
            QCOMPARE(room.messages.messages.size(), size_t(1));
            QCOMPARE(room.messages.messages.front().text, c.message);
            QCOMPARE(room.messages.messages.front().caption, QStringLiteral("全班判分"));
            QVERIFY(window->cmdstart->isEnabled() && !window->cmdstop->isEnabled());
            QVERIFY(!window->cmdcsv->isEnabled());
        }
    }

    // Before any run of the main window the class opens in the language it was last
    // scored in, kept in "labcfg.dll" as its paths are.
    void theClassKeepsItsLanguageWhenNoRunSaysOtherwise()
    {
        ClassBench room;
        const QString reference = room.write(QStringLiteral("lesson.txt"), "he was not\r\n");
        room.write(QStringLiteral("anna.txt"), "he was\r\n");
        vx::ClassWindow* window = room.openClassWindow();
        QVERIFY(window);
        QCOMPARE(window->comblang->currentIndex(), 0); // the first language shown
        window->comblang->setCurrentIndex(1);
        window->txtreference->setText(reference);
        window->txtfolder->setText(room.path({}));
        QTest::mouseClick(window->cmdstart, Qt::LeftButton);
        QVERIFY(vx::test::waitForEnd(window, 20000));
        window = room.restart(); // the program started again
        QVERIFY(window);
        QCOMPARE(room.host.lastRun, -1);
        window->showWindow();
        QVERIFY(window);
        QCOMPARE(window->comblang->currentText(), QStringLiteral("英文"));
        QCOMPARE(window->txtfolder->text(), room.path({}));
    }

    // The language the class opens in: the main window's last run's, else the class's
    // own last one, else the first the main window shows.
    void theLanguageIsTheLastRunsElseTheClassOwnElseTheFirstShown()
    {
        const struct
        {
            int lastRun;
            const char* kept; // "classlanguage" in "labcfg.dll"; none when null
            int firstShown;
            int opens;
        } cases[] = {{2, "1", 0, 2}, {-1, "1", 0, 1}, {-1, nullptr, 1, 1}, {-1, "7", 2, 2}, {-1, "x", 1, 1}};
        for (const auto& c : cases) {
            ClassBench room;
            if (c.kept)
                room.ini->writeString(QStringLiteral("vxlab"), QStringLiteral("classlanguage"),
                                      QString::fromLatin1(c.kept));
            room.host.lastRun = c.lastRun;
            room.host.firstShown = c.firstShown;
            vx::ClassWindow* window = room.openClassWindow();
            QCOMPARE(window->comblang->currentIndex(), c.opens);
        }
    }

    // A row opened hands the main window its answer with what its view needs; while the
    // main window scores, it refuses and the class window says to wait.
    void aRowOpensItsAnswerThroughTheMainWindowOrSaysToWait()
    {
        ClassBench room;
        const QString reference = room.write(QStringLiteral("lesson.txt"), "he was not an ill man\r\n");
        const QString anna = room.write(QStringLiteral("anna.txt"), "he was not ill\r\n");
        vx::ClassWindow* window = room.openClassWindow();
        window->comblang->setCurrentIndex(1);
        window->txtreference->setText(reference);
        window->txtfolder->setText(room.path({}));
        QTest::mouseClick(window->cmdstart, Qt::LeftButton);
        QVERIFY(vx::test::waitForEnd(window, 20000));
        QCOMPARE(window->table().doneCount(), 1);

        const QModelIndex row = window->tblanswers->model()->index(0, 0);
        window->tblanswersActivated(row);
        QCOMPARE(room.host.opened.size(), 1);
        const vx::OpenedAnswer& opened = room.host.opened.front();
        QCOMPARE(opened.language.index, 1);
        QCOMPARE(opened.reference, reference);
        QCOMPARE(opened.answer, anna);
        QCOMPARE(opened.referenceLines.front(), QStringLiteral("he was not an ill man"));
        QCOMPARE(opened.answerLines.front(), QStringLiteral("he was not ill"));
        QVERIFY(!opened.answerWords); // a text answer has no times

        room.host.running = true;
        window->tblanswersActivated(row);
        QCOMPARE(room.host.opened.size(), 1);
        QCOMPARE(window->lblinfo->text(), QStringLiteral("主窗口正在判分，请稍后再打开答卷。"));
    }
};

QTEST_MAIN(TestClassWindowLogic)
#include "test_classwindowlogic.moc"
