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

#include "classwindowdriving.h"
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

    // Exports by the button's mnemonic and a typed name; the file's bytes.
    QByteArray exportByKeyboard(vx::ClassWindow* window, Qt::Key mnemonic, const QString& name) const
    {
        vx::test::typeIntoSaveDialog(window, name);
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
        const vx::test::ToolRun fresh =
            vx::test::vxscore(QStringList{"--lang", "en", "--csv", freshCsv, reference} + answers);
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
        QVERIFY(vx::test::waitForEnd(window, 240000));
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
        const vx::test::ToolRun cached =
            vx::test::vxscore(QStringList{"--lang", "en", "--csv", cachedCsv, "--html",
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
