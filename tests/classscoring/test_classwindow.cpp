// The class window end to end, offscreen: a class of LibriVox recordings encoded at
// test time and a text answer, scored by keyboard as a teacher would, the table and
// its exports against vxscore on the same answers, an answer opened in the main
// window, and a stop that keeps the rows done. In PID and network namespaces of its
// own, where every speech core is one of the test's.

#include "app/startup.h"
#include "classscoring/classtablemodel.h"
#include "classscoring/classwindow.h"
#include "player/playerwindow.h"
#include "run/scoringrun.h"
#include "run/selectdialog.h"
#include "scoring/alignmentwindow.h"
#include "shell/mainwindow.h"

#include "inifile.h"
#include "processcontrol.h"
#include "testfiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using vx::test::readBytes;
using vx::test::writeBytes;

namespace {

const QString librivox =
    QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");
const QString coreName = QStringLiteral("nimbrelspeechcore.exe");

bool lame(const QString& clip, const QString& mp3)
{
    return QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"),
                                                      QStringLiteral("64"), librivox + clip, mp3}) == 0;
}

struct ToolRun
{
    int status = -1;
    QString err;
};

ToolRun vxscore(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VX_PROGRAM_DIR "/vxscore"), arguments);
    const bool ended = process.waitForFinished(300000);
    if (!ended) process.kill();
    process.waitForFinished();
    return {ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// The fields of a CSV file's rows (no field holds a line break here).
QList<QStringList> csvRows(const QByteArray& bytes)
{
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        QStringList fields;
        for (const QString& field : line.split(QChar(',')))
            fields << (field.startsWith(QChar('"')) ? field.mid(1, field.size() - 2) : field);
        rows << fields;
    }
    return rows;
}

// A program folder (also the working directory) with a speech core and the converter
// beside the program, the main window and its class window.
struct Classroom
{
    QTemporaryDir dir;
    QString folder;
    vx::RecordingMessageSink messages;
    vx::AppContext context;
    std::unique_ptr<Tfrmmainai> main;

    explicit Classroom(const QString& corePath)
    {
        folder = dir.path() + '/';
        QDir::setCurrent(dir.path());
        QDir(folder).mkdir(QStringLiteral("mp3files"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder + QStringLiteral("cache")));
        QFile::link(corePath, folder + coreName);
        QFile::link(QStringLiteral(VX_PROGRAM_DIR "/mp3towav.exe"), folder + QStringLiteral("mp3towav.exe"));
        context.programFolder = folder;
        context.programPath = folder + QStringLiteral("voxmira");
        context.messages = &messages;
        context.udpPort = 0;
        main = vx::createWindows(context);
        main->show();
        (void)QTest::qWaitForWindowExposed(main.get());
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
        main->mnuclass->trigger();
        vx::ClassWindow* window = main->classWindow();
        if (window) (void)QTest::qWaitForWindowExposed(window);
        return window;
    }

    // Waits until the run has ended; false when it did not within `ms`.
    static bool waitForEnd(vx::ClassWindow* window, int ms)
    {
        return QTest::qWaitFor([window] { return !window->run().isRunning(); }, ms);
    }

    // Answers the export dialog as typed, once it shows: the name, then Enter.
    static void typeIntoSaveDialog(vx::ClassWindow* window, const QString& name)
    {
        auto* watch = new QTimer(window);
        QObject::connect(watch, &QTimer::timeout, window, [window, watch, name] {
            QFileDialog* dialog = window->FileSaveDialog;
            if (!dialog->isVisible()) return;
            watch->deleteLater();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
            if (dialog->isVisible()) {
                dialog->reject(); // never leave a test waiting in the dialog
                QFAIL("the dialog did not take the typed name");
            }
        });
        watch->start(50);
    }

    // Exports by the button's mnemonic and a typed name; the file's bytes.
    QByteArray exportByKeyboard(vx::ClassWindow* window, Qt::Key mnemonic, const QString& name) const
    {
        typeIntoSaveDialog(window, name);
        // No window manager here gives the window its focus back after a dialog, and
        // activation settles asynchronously.
        window->activateWindow();
        (void)QTest::qWaitFor(
            [&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == window; },
            2000);
        QTest::qWait(100);
        QTest::keyClick(QApplication::focusWidget(), mnemonic, Qt::AltModifier);
        (void)QTest::qWaitFor([&] { return QFileInfo::exists(path(name)); }, 5000);
        return readBytes(path(name));
    }
};

QStringList statusColumn(vx::ClassWindow* window)
{
    QStringList status;
    for (int row = 0; row < window->table().rowCount(); ++row)
        status << window->table()
                      .data(window->table().index(row, vx::ClassTableModel::Status), Qt::DisplayRole)
                      .toString();
    return status;
}

} // namespace

class TestClassWindow : public QObject
{
    Q_OBJECT

private slots:
    // The teacher's way, by keyboard: Alt+F K, the reference typed, Tab, the folder
    // typed, Alt+S; the table fills in with its progress; Alt+X and Alt+H with a typed
    // name give vxscore's CSV and report of the same answers, transcribed afresh and
    // from the caches the window kept.
    void classScoredByKeyboardExportsWhatVxscoreWrites()
    {
        Classroom room(QStringLiteral(VX_PROGRAM_DIR "/nimbrelspeechcore.exe"));
        const QString reference = room.write(
            QStringLiteral("lesson.txt"),
            "he was not an ill disposed young man\r\nhe might even have been made amiable himself\r\n");
        QDir().mkpath(room.path(QStringLiteral("Klasse 2")));
        QVERIFY(lame(QStringLiteral("0880.wav"), room.path(QStringLiteral("anna.mp3"))));
        QVERIFY(lame(QStringLiteral("0930.wav"), room.path(QStringLiteral("ben.mp3"))));
        QVERIFY(lame(QStringLiteral("0920.wav"), room.path(QStringLiteral("dora.mp3"))));
        QVERIFY(QFile::copy(librivox + QStringLiteral("0890.wav"),
                            room.path(QStringLiteral("Klasse 2/cleo.wav"))));
        room.write(QStringLiteral("emil.txt"),
                   "he was not an ill young man\r\nhe might have been made amiable\r\n");
        room.write(QStringLiteral("zoe.txt"), QByteArray("\x00\x01binary\x00", 9)); // fails with its reason
        const QStringList answers = {
            room.path(QStringLiteral("Klasse 2/cleo.wav")), room.path(QStringLiteral("anna.mp3")),
            room.path(QStringLiteral("ben.mp3")),           room.path(QStringLiteral("dora.mp3")),
            room.path(QStringLiteral("emil.txt")),          room.path(QStringLiteral("zoe.txt"))};

        // vxscore first, on a copy of the class at the same place: the window then
        // transcribes the pristine class afresh.
        const QString pristine = room.folder + QStringLiteral("pristine");
        QVERIFY(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), room.path({}), pristine}) ==
                0);
        const QString freshCsv = room.folder + QStringLiteral("fresh.csv");
        const ToolRun fresh = vxscore(QStringList{"--lang", "en", "--csv", freshCsv, reference} + answers);
        QCOMPARE(fresh.status, 1); // the answer that failed
        QVERIFY(QDir(room.path({})).removeRecursively());
        QVERIFY(QDir().rename(pristine, room.path({})));
        QVERIFY(!QFileInfo::exists(room.path(QStringLiteral("anna.txt"))));

        // Alt+F K opens the window in the language of the last run, focus in the
        // reference field.
        room.main->selectFileDialog()->setLastRunLanguage(1);
        QTest::keyClick(room.main.get(), Qt::Key_F, Qt::AltModifier);
        QMenu* fileMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(fileMenu);
        QTest::keyClick(fileMenu, Qt::Key_K);
        vx::ClassWindow* window = room.main->classWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(window->comblang->currentText(), QStringLiteral("英文"));
        // (Activation settles asynchronously after the menu has closed.)
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->txtreference; }, 2000));
        QTest::keyClicks(window->txtreference, reference);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window->txtfolder);
        QTest::keyClicks(window->txtfolder, room.path({}).chopped(1));

        // The rows fill in one by one while the progress says how far.
        QStringList progressSeen;
        connect(&window->run(), &vx::ClassRun::answerScored, window,
                [&] { progressSeen << window->progress->text(); });
        QTest::keyClick(window->txtfolder, Qt::Key_S, Qt::AltModifier);
        // (A button's mnemonic clicks it as the mouse would, a moment later.)
        QVERIFY(QTest::qWaitFor([&] { return window->run().isRunning(); }, 2000));
        QVERIFY(!window->cmdstart->isEnabled() && window->cmdstop->isEnabled());
        QVERIFY(Classroom::waitForEnd(window, 240000));
        QCOMPARE(progressSeen.size(), 6);
        QCOMPARE(progressSeen.front(), QStringLiteral("已完成 1/6"));
        QCOMPARE(progressSeen.back(), QStringLiteral("已完成 6/6"));
        QCOMPARE(window->lblinfo->text(), QStringLiteral("评分完成：6 份答卷，5 份有得分，1 份失败"));
        QCOMPARE(room.messages.messages.size(), size_t(0));

        // The table: the file's name below the class folder, and vxscore's figures.
        const QList<QStringList> expected = csvRows(readBytes(freshCsv));
        QCOMPARE(expected.size(), 7);
        vx::ClassTableModel& table = window->table();
        QCOMPARE(table.rowCount(), 6);
        QCOMPARE(table.data(table.index(0, vx::ClassTableModel::Student), Qt::DisplayRole).toString(),
                 QStringLiteral("Klasse 2/cleo.wav"));
        auto cell = [&](int row, int column) {
            return table.data(table.index(row, column), Qt::DisplayRole);
        };
        for (int row = 0; row < 6; ++row) {
            QCOMPARE(expected[row + 1][0], answers[row]);
            const QString error = expected[row + 1][10];
            QCOMPARE(cell(row, vx::ClassTableModel::Status).toString(),
                     error.isEmpty() ? QStringLiteral("完成") : QStringLiteral("失败：") + error);
            if (!error.isEmpty()) continue;
            QCOMPARE(cell(row, vx::ClassTableModel::Score).toString(), expected[row + 1][5] + QChar('%'));
            QCOMPARE(cell(row, vx::ClassTableModel::Wcpm).toString(),
                     expected[row + 1][12].isEmpty() ? QStringLiteral("-") : expected[row + 1][12]);
        }
        QVERIFY(expected[2][12].toDouble() > 0); // anna's recording has its reading rate
        QVERIFY(window->lblfigures->text().startsWith(QStringLiteral("全班 5 份得分：平均 ")));
        QVERIFY(window->cmdcsv->isEnabled() && window->cmdhtml->isEnabled());

        // Alt+X, a name, Enter: vxscore's CSV byte for byte; then again from the caches.
        const QByteArray exported = room.exportByKeyboard(window, Qt::Key_X, QStringLiteral("class.csv"));
        QCOMPARE(exported, readBytes(freshCsv));
        QVERIFY(QFileInfo::exists(room.path(QStringLiteral("anna.txt"))));
        const QString cachedCsv = room.folder + QStringLiteral("cached.csv");
        const ToolRun cached = vxscore(QStringList{"--lang", "en", "--csv", cachedCsv, "--html",
                                                   room.path(QStringLiteral("cached.html")), reference} +
                                       answers);
        QCOMPARE(cached.status, 1);
        QCOMPARE(readBytes(cachedCsv), exported);

        // Alt+H: the same report, but for the minute it was made in.
        const QRegularExpression minute(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d"));
        QString page =
            QString::fromUtf8(room.exportByKeyboard(window, Qt::Key_H, QStringLiteral("class.html")));
        QString vxPage = QString::fromUtf8(readBytes(room.path(QStringLiteral("cached.html"))));
        QVERIFY(page.contains(QStringLiteral("<audio")));
        QCOMPARE(page.replace(minute, QStringLiteral("TIME")),
                 vxPage.replace(minute, QStringLiteral("TIME")));

        // The paths are kept for the window's next use.
        vx::IniFile& ini = room.main->playerWindow()->ini;
        QCOMPARE(ini.readString(QStringLiteral("vxlab"), QStringLiteral("classstfile"), {}), reference);
        QCOMPARE(ini.readString(QStringLiteral("vxlab"), QStringLiteral("classfolder"), {}),
                 room.path({}).chopped(1));

        rowOpensItsAnswerInTheMainWindow(room, window);
    }

    // Stopped midway: the rows done stay, the others wait, no core is left running and
    // nothing is kept for the recording given up; closing the window stops a run too.
    void stopKeepsTheRowsDoneAndEndsTheCores()
    {
        Classroom room(QStringLiteral(VX_HANGING_CORE));
        // A core without the newer switches: a transcript beside a recording stands.
        room.main->playerWindow()->ini.writeBool(QStringLiteral("vxlab"), QStringLiteral("expecttext"),
                                                 false);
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
        QCOMPARE(statusColumn(window), (QStringList{QStringLiteral("完成"), QStringLiteral("等待"),
                                                    QStringLiteral("等待"), QStringLiteral("完成")}));
        QCOMPARE(window->lblinfo->text(), QStringLiteral("已停止：完成 2/4 份答卷。"));
        QVERIFY(!QFileInfo::exists(room.path(QStringLiteral("b.txt"))));
        QVERIFY(!QFileInfo::exists(room.path(QStringLiteral("c.txt"))));
        QVERIFY(window->cmdstart->isEnabled() && window->cmdcsv->isEnabled());

        // The rows done export as vxscore writes them (a core it cannot start: the
        // answers given are the two done).
        Classroom::typeIntoSaveDialog(window, QStringLiteral("stopped.csv"));
        QTest::mouseClick(window->cmdcsv, Qt::LeftButton);
        const QString vxCsv = room.folder + QStringLiteral("vx.csv");
        const ToolRun run = vxscore({"--lang", "en", "--no-expect", "--csv", vxCsv, reference,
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
        Classroom room(QStringLiteral(VX_HANGING_CORE));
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
            QVERIFY(Classroom::waitForEnd(window, 5000));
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
        Classroom room(QStringLiteral(VX_HANGING_CORE));
        const QString reference = room.write(QStringLiteral("lesson.txt"), "he was not\r\n");
        room.write(QStringLiteral("anna.txt"), "he was\r\n");
        vx::ClassWindow* window = room.openClassWindow();
        QVERIFY(window);
        QCOMPARE(window->comblang->currentIndex(), 0); // the first language shown
        window->comblang->setCurrentIndex(1);
        window->txtreference->setText(reference);
        window->txtfolder->setText(room.path({}));
        QTest::mouseClick(window->cmdstart, Qt::LeftButton);
        QVERIFY(Classroom::waitForEnd(window, 20000));
        room.main->close();
        room.main = vx::createWindows(room.context); // the program started again
        window = room.openClassWindow();
        QVERIFY(window);
        QCOMPARE(window->comblang->currentText(), QStringLiteral("英文"));
        QCOMPARE(window->txtfolder->text(), room.path({}));
    }

private:
    // A row sorted by its score, opened with Enter: the main window shows that answer
    // as after a scoring run (its names, transcript, score, recording, times, the
    // word-by-word view), without a score log line.
    void rowOpensItsAnswerInTheMainWindow(Classroom& room, vx::ClassWindow* window)
    {
        QTableView* view = window->tblanswers;
        QHeaderView* header = view->horizontalHeader();
        const int x = header->sectionViewportPosition(vx::ClassTableModel::Score) + 5;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QList<double> scores;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            scores << view->model()->index(row, vx::ClassTableModel::Score).data(Qt::UserRole).toDouble();
        QVERIFY(std::is_sorted(scores.begin(), scores.end()) ||
                std::is_sorted(scores.rbegin(), scores.rend()));

        int anna = -1;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (view->model()->index(row, 0).data().toString() == QStringLiteral("anna.mp3")) anna = row;
        QVERIFY(anna >= 0);
        const QString log = room.main->Memotemp->toPlainText();
        const QString score = view->model()->index(anna, vx::ClassTableModel::Score).data().toString();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(anna, 0));
        QTest::keyClick(view, Qt::Key_Return);

        const QString annaPath = room.path(QStringLiteral("anna.mp3"));
        QCOMPARE(room.main->selectFileDialog()->txtmp3file->text(), annaPath);
        QCOMPARE(room.main->playerWindow()->requestedFile, annaPath);
        QVERIFY(room.main->lblscore->text().contains(score));
        QVERIFY(room.main->Memo1->toPlainText().startsWith(QStringLiteral("he was not")));

        QCOMPARE(room.main->Memotemp->toPlainText(), log);
        auto* view2 = room.main->findChild<vx::AlignmentWindow*>();
        QVERIFY(view2 && view2->isVisible());
        QVERIFY(view2->lblfiles->text().contains(QStringLiteral("anna.mp3")));
        QVERIFY(view2->lblfiles->text().contains(QStringLiteral("lesson.txt")));
        QVERIFY2(view2->lblnotimes->isHidden(), "the recording's times came with the answer");
    }
};

QTEST_MAIN(TestClassWindow)
#include "test_classwindow.moc"
