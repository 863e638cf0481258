// The player window's export, batch export and folder buttons on the null audio
// output, and "voxmira /file:X /export" as a whole program. Recordings are made with
// sox and lame at test time.

#include "app/startup.h"
#include "audiofixtures.h"
#include "audiooutput.h"
#include "bass.h"
#include "nulloutput.h"
#include "player/filelistbox.h"
#include "player/playerwindow.h"
#include "rawprocess.h"
#include "shell/mainwindow.h"
#include "testfiles.h"
#include "widgets/statusline.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

using vx::test::readBytes;
using vx::test::writeBytes;

namespace {

// One instance, built at the first call and shared by the tests, so the names of the files made in
// it must not repeat from one recording to the next.
vx::test::AudioFixtures& fixtures()
{
    static vx::test::AudioFixtures instance;
    return instance;
}

// An MP3 of pink-noise bursts and pauses: `pieces` alternate sound and pause, in seconds.
void makeRecording(const QString& path, const std::vector<double>& pieces)
{
    // Numbers the recordings across all tests. The pieces take the number before it is raised
    // below, so pieces and whole share it: the first recording of three pieces is r0_0.wav,
    // r0_1.wav, r0_2.wav and all0.wav.
    static int made = 0;
    std::string parts;
    // Even indices are sound and odd ones silence, so a list starts with sound; {3.0} is a single
    // burst with no pause.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string name = "r" + std::to_string(made) + "_" + std::to_string(i) + ".wav";
        parts += " '" +
                 (i % 2 == 0 ? fixtures().wav(name, pieces[i], 44100, 2, "pinknoise", "-b 16", "gain -6")
                             : fixtures().silence(name, pieces[i], 44100, 2)) +
                 "'";
    }
    const std::string wav = fixtures().path("all" + std::to_string(made++) + ".wav");
    // sox joins its inputs one after the other into the last file named. They must agree in rate
    // and channels, which is why both kinds of piece are made with 44100 and 2.
    fixtures().run("sox" + parts + " '" + wav + "'");
    // The single quotes let a path hold spaces, so it must hold no single quote itself. The
    // damaged-recording test relies on 128 kbit/s at 44100 Hz for its frame length.
    fixtures().run("lame --quiet -b 128 '" + wav + "' '" + path.toStdString() + "'");
}

// 9 s: sound, a 4.5 s pause, sound.
const std::vector<double> withPause{2.0, 4.5, 2.5};

// A running main and player window whose files all live in a temporary folder. Member order
// matters: destruction goes backwards, so the windows go first, then the context and the message
// sink it points to, and the folder last.
struct Player
{
    QTemporaryDir dir;
    vx::RecordingMessageSink messages;
    vx::AppContext context;
    std::unique_ptr<Tfrmmainai> main;
    // Borrowed from `main`, which must outlive every use of it.
    Tfrmcutplayer* player = nullptr;

    Player()
    {
        // The current folder and the program folder are made the same, so a file named relative to
        // either lands in the temporary folder.
        QDir::setCurrent(dir.path());
        // The trailing slash is part of the value: the next line appends a bare name to it, and
        // folderButtons() compares against it with the slash.
        context.programFolder = dir.path() + '/';
        context.programPath = context.programFolder + "voxmira";
        context.messages = &messages;
        context.udpPort = 0;
        QDir(dir.path()).mkdir("mp3files");
        // Put in place before the windows are created and before anything is loaded, so playback
        // in these tests goes to the null output.
        vx::audio::installOutput(std::make_unique<vx::audio::NullOutput>());
        main = vx::createWindows(context);
        player = main->playerWindow();
        player->resize(1031, 648);
        player->show();
        // Lets the window finish showing before its buttons are used. click() below sends mouse
        // events to a position in the button, so the panel has to be open and laid out.
        QCoreApplication::processEvents();
        player->cmdmore->click(); // the tools panel with the export buttons
    }

    // The body runs before the members are destroyed, so the process has left the folder by the
    // time `dir` removes it.
    ~Player() { QDir::setCurrent(QDir::tempPath()); } // the folder goes with the test

    QString file(const QString& name) const { return dir.filePath(name); }
    // Where an output goes when no file is requested; with requestedFile set it goes beside its
    // source instead.
    QString exported(const QString& name) const { return file("export_mp3_files/" + name); }

    // Loads through requestedFile and clears it afterwards. Left set, it would send the next
    // export beside the source instead of into the export folder.
    void load(const QString& path)
    {
        player->requestedFile = path;
        player->cmdopenClick(Tfrmcutplayer::Sender::None);
        player->requestedFile.clear();
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Splitting an empty text gives one empty string, so an empty memo reads as a list of one
    // line, not none.
    QStringList memo2() const { return player->Memo2->toPlainText().split('\n'); }
};

// Records what the desktop is asked to open.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by the slot's name, so `open` must stay a slot with that spelling.
    // While this object lives, file URLs come here and no file manager starts; the destructor must
    // unregister it, or Qt would keep pointing at a dead object.
    OpenedUrls() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler("file"); }
    QStringList paths;
public slots:
    void open(const QUrl& url) { paths << url.toLocalFile(); }
};

} // namespace

class TestPlayerExport : public QObject
{
    Q_OBJECT

private slots:
    void exportByButtonWritesOutputMemoLinesAndRecord()
    {
        Player app;
        const QString source = app.file("mp3files/课文 one.mp3");
        makeRecording(source, withPause);
        app.load(source);
        QVERIFY(app.player->recording.stream != 0);
        app.click(app.player->cmdexport);

        const QString output = app.exported("课文 one.mp3new.mp3");
        QVERIFY(QFileInfo(output).size() > 0);
        QCOMPARE(app.player->lastExportPath, output);
        QCOMPARE(app.player->recording.stream, HSTREAM(0)); // released for the export
        QVERIFY(app.messages.messages.empty());
        const QStringList lines = app.memo2();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QString());
        QCOMPARE(lines[1], QStringLiteral("准备导出 课文 one.mp3 ..."));
        QCOMPARE(lines[2], QStringLiteral("课文 one.mp3原时长:0:9"));
        // Kept: 0..2 s, and 4..9 s from the quiet block before the second sound; each
        // less the frame at its start.
        QCOMPARE(lines[3], QStringLiteral("课文 one.mp3new.mp3新时长:0:6"));
        QCOMPARE(readBytes(app.file("log.txt")), (lines.mid(1).join("\r\n") + "\r\n").toUtf8());

        // Again: the output and the record replaced, Memo2 holds both sets of lines.
        QVERIFY(writeBytes(output, "stale"));
        app.click(app.player->cmdexport);
        QCOMPARE(app.memo2().size(), 8);
        QCOMPARE(app.memo2().mid(4), lines);
        QVERIFY(readBytes(output) != "stale");
        QCOMPARE(readBytes(app.file("log.txt")), (lines.mid(1).join("\r\n") + "\r\n").toUtf8());

        // A requested file: the output goes beside the source.
        app.player->requestedFile = source;
        app.click(app.player->cmdexport);
        QVERIFY(QFileInfo(source + "new.mp3").size() > 0);
        QCOMPARE(app.player->lastExportPath, source + "new.mp3");

        // A name with a line break and an escape sequence: the record keeps its three
        // lines, the name escaped.
        const QString odd = app.file("mp3files/a\nb\x1b[31m.mp3");
        QVERIFY(QFile::copy(source, odd));
        app.player->requestedFile.clear();
        app.load(odd);
        app.click(app.player->cmdexport);
        const QByteArray record = readBytes(app.file("log.txt"));
        QCOMPARE(record.count("\r\n"), 3);
        QVERIFY2(!record.contains(QChar(0x1b).toLatin1()) &&
                     !QByteArray(record).replace("\r\n", "").contains(QChar(10).toLatin1()),
                 record.constData());
        QVERIFY(record.startsWith("准备导出 a\\nb\\x1b[31m.mp3 ..."));
    }

    // The status line says where a single export went, and why 播放 plays nothing after it
    // (the export let go of the recording) until the recording is opened again.
    void anExportSaysWhereItWentAndPlayAfterItSaysWhyItIsSilent()
    {
        Player app;
        const QString source = app.file("mp3files/lesson.mp3");
        makeRecording(source, withPause);
        app.load(source);
        app.click(app.player->cmdexport);
        QCOMPARE(app.main->lblinfo->text(),
                 QStringLiteral("瘦身导出完成：") + app.exported("lesson.mp3new.mp3"));
        app.click(app.player->cmdplay);
        QCOMPARE(app.player->recording.stream, HSTREAM(0));
        QCOMPARE(app.main->lblinfo->text(),
                 QStringLiteral("录音在瘦身导出时已关闭，要播放请重新打开：lesson.mp3"));
        app.load(source);
        QVERIFY(app.player->recording.stream != 0);
        const QString status = app.main->lblinfo->text();
        app.click(app.player->cmdplay);
        QCOMPARE(app.main->lblinfo->text(), status);
        QCOMPARE(BASS_ChannelIsActive(app.player->recording.stream), DWORD(BASS_ACTIVE_PLAYING));
    }

    void noLoadedRecordingGivesAMessageAndWritesNothing()
    {
        Player app;
        app.click(app.player->cmdexport);
        QCOMPARE(app.messages.messages.size(), size_t(1));
        QCOMPARE(app.messages.messages[0].icon, vx::MessageIcon::Warning);
        QVERIFY(app.messages.messages[0].text.startsWith(QStringLiteral("没有读入完成的录音")));
        QVERIFY(app.player->Memo2->toPlainText().isEmpty());
        // The refusal comes before any file work: not even the export folder is made.
        QVERIFY(!QFileInfo::exists(app.file("export_mp3_files")));
        QVERIFY(!QFileInfo::exists(app.file("log.txt")));

        // A load that fails after a good one: the envelope is the old file's, so the
        // new file is not cut by it.
        const QString good = app.file("good.mp3");
        makeRecording(good, {3.0});
        app.load(good);
        QVERIFY(writeBytes(app.file("broken.mp3"), "not audio at all"));
        app.load(app.file("broken.mp3"));
        app.click(app.player->cmdexport);
        // The failed load and the click after it add one message between them, on top of the one
        // from the empty window.
        QCOMPARE(app.messages.messages.size(), size_t(2));
        // The good recording was never exported either, so a folder here could only come from the
        // refused click.
        QVERIFY(!QFileInfo::exists(app.file("export_mp3_files")));
    }

    void failedExportShowsWhyAndKeepsTheRecord()
    {
        Player app;
        const QString source = app.file("held.mp3");
        makeRecording(source, withPause);
        app.load(source);
        // Gives the record a known content, so that a failed export which touched it would show.
        QVERIFY(writeBytes(app.file("log.txt"), "previous record\r\n"));
        // Another program holds the file locked.
        const int held = ::open(QFile::encodeName(source).constData(), O_RDONLY);
        // A flock lock belongs to the open file description, not to the process. The window opens
        // the file for itself, so it meets this lock as it would another program's. It is taken
        // after the load, so only the export runs into it.
        QCOMPARE(flock(held, LOCK_EX), 0);
        app.click(app.player->cmdexport);
        ::close(held);

        QCOMPARE(app.messages.messages.size(), size_t(1));
        QCOMPARE(app.messages.messages[0].icon, vx::MessageIcon::Error);
        QVERIFY(app.messages.messages[0].text.contains(QStringLiteral("正被其他程序使用")));
        // The start line is written before the file is opened; the two duration lines come only
        // with a successful export.
        QCOMPARE(app.memo2(), QStringList({QString(), QStringLiteral("准备导出 held.mp3 ...")}));
        QCOMPARE(readBytes(app.file("log.txt")), QByteArray("previous record\r\n"));
        // Hidden files are listed too, so a leftover temporary file would be seen.
        QCOMPARE(QDir(app.file("export_mp3_files")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void batchExportsTheListWithoutPlaybackAndSkipsWhatDoesNotLoad()
    {
        Player app;
        Tfrmcutplayer* p = app.player;
        const QStringList names{"a.mp3", "b 二.mp3", "c.mp3"};
        for (const QString& name : names)
            makeRecording(app.file("mp3files/" + name), withPause);
        QVERIFY(writeBytes(app.file("mp3files/bad.mp3"), "not audio"));
        // The files were made after the window read the folder, so the list has to be read again;
        // bad.mp3 counts as an entry because the list goes by name.
        p->FileListBox1->refresh();
        QCOMPARE(p->FileListBox1->count(), 4);

        bool played = false;
        QTimer watch;
        // The click below returns only when the batch is over. The batch handles events as it
        // goes, so the timer can look at the stream from inside it.
        watch.callOnTimeout(
            [&] { played = played || BASS_ChannelIsActive(p->recording.stream) == BASS_ACTIVE_PLAYING; });
        watch.start(50);
        QElapsedTimer elapsed;
        elapsed.start();
        app.click(p->cmdexportall);
        watch.stop();

        QVERIFY(!played);
        // At least 1.5 s passes for each of the three exported files, 4500 ms in all; the file
        // that does not load is left out of the sum.
        QVERIFY(elapsed.elapsed() >= 3 * 1500);
        QCOMPARE(p->batchFlag(), 0);
        for (const QString& name : names)
            QVERIFY2(QFileInfo(app.exported(name + "new.mp3")).size() > 0, qPrintable(name));
        QVERIFY(!QFileInfo::exists(app.exported("bad.mp3new.mp3")));
        const QStringList lines = app.memo2();
        QCOMPARE(lines.first(), QStringLiteral("准备批处理导出文件..."));
        QCOMPARE(lines.last(), QStringLiteral("成功完成批处理导出文件操作，请打开结果文件夹查看新文件。"));
        QVERIFY(lines.contains(QStringLiteral("无法读入，已跳过：bad.mp3")));
        // One start line for each file that loaded: bad.mp3 is dropped before an export begins.
        QCOMPARE(lines.filter(QStringLiteral("准备导出 ")).size(), 3);
        QCOMPARE(app.messages.messages.size(), size_t(1)); // the outcome, where it went
        QCOMPARE(app.messages.messages[0].icon, vx::MessageIcon::Information);
        QVERIFY2(app.messages.messages[0].text.contains(app.file("export_mp3_files")) &&
                     app.messages.messages[0].text.contains(QStringLiteral("bad.mp3（无法读入）")),
                 qPrintable(app.messages.messages[0].text));
        // Pictures for a person to look at, taken only when the variable names a folder; no check
        // depends on them.
        if (const QString folder = qEnvironmentVariable("VX_SCREENSHOT_DIR"); !folder.isEmpty()) {
            p->Memo2->resize(640, 300);
            p->Memo2->grab().save(folder + "/memo2-after-batch.png");
        }

        // After the batch a click on an entry plays again.
        p->FileListBox1->setCurrentRow(0);
        // Entries are painted on the list's viewport and the rectangle is in its coordinates, so
        // the click must go to the viewport, not to the list itself.
        const QRect entry = p->FileListBox1->visualItemRect(p->FileListBox1->item(0));
        QTest::mouseClick(p->FileListBox1->viewport(), Qt::LeftButton, {}, entry.center());
        QCOMPARE(BASS_ChannelIsActive(p->recording.stream), DWORD(BASS_ACTIVE_PLAYING));
    }

    // After a scoring run the outputs land beside their sources and match "*.mp3": the
    // batch passes over them and over files that are no MP3, keeps its buttons to itself
    // while it runs, and shows which file it is at and, at the end, what it did.
    void batchSkipsItsOwnOutputsAndWhatIsNoMp3AndShowsItself()
    {
        Player app;
        Tfrmcutplayer* p = app.player;
        // a.mp3new.mp3 is a real recording here, so its skipping must come from its name and not
        // from a failed load.
        for (const QString name : {"a.mp3", "a.mp3new.mp3", "c.mp3"})
            makeRecording(app.file("mp3files/" + name), withPause);
        // This file loads as audio, unlike bad.mp3 in the test before, and is turned away only
        // because its content is not MP3.
        fixtures().run("lame --quiet --decode '" + app.file("mp3files/c.mp3").toStdString() + "' '" +
                       app.file("mp3files/w.mp3").toStdString() + "'"); // a WAV by another name
        p->FileListBox1->refresh();
        // A requested file sends the batch's outputs beside their sources, into the very folder
        // being listed.
        p->requestedFile = app.file("mp3files/a.mp3"); // as after a scoring run
        QStringList progress;
        // Starts true and would stay true if the timer never fired; the check on `progress`
        // further down proves that it did.
        bool lockedThroughout = true;
        QTimer watch;
        watch.callOnTimeout([&] {
            // Keeps each label text once, in order of appearance, so a size of 2 below means the
            // batch has reached its second text.
            if (!progress.contains(p->lblbatch->text())) progress << p->lblbatch->text();
            lockedThroughout = lockedThroughout && !p->cmdexportall->isEnabled() &&
                               !p->cmdexport->isEnabled() && !p->FileListBox1->isEnabled() &&
                               !p->cmdselectfolder->isEnabled();
            // click() does nothing on a disabled button. A second batch would show as a second
            // opening line in the memo, which is counted below.
            p->cmdexportall->click(); // a second click while it runs starts nothing
            if (const QString folder = qEnvironmentVariable("VX_SCREENSHOT_DIR");
                !folder.isEmpty() && progress.size() == 2)
                p->grab().save(folder + "/batch-running.png");
        });
        watch.start(100);
        app.click(p->cmdexportall);
        watch.stop();

        QVERIFY(lockedThroughout);
        QVERIFY(p->cmdexportall->isEnabled() && p->FileListBox1->isEnabled());
        QCOMPARE(app.memo2().filter(QStringLiteral("准备批处理导出文件...")).size(), 1);
        // The position counts skipped files as well: a.mp3, a.mp3new.mp3, c.mp3, w.mp3 makes c.mp3
        // the third of four.
        QVERIFY2(progress.contains(QStringLiteral("正在导出第 3/4 个文件：c.mp3")),
                 qPrintable(progress.join('|')));
        QVERIFY(QFileInfo(app.file("mp3files/c.mp3new.mp3")).size() > 0);
        QVERIFY(!QFileInfo::exists(app.file("mp3files/a.mp3new.mp3new.mp3")));
        QVERIFY(!QFileInfo::exists(app.file("mp3files/w.mp3new.mp3")));
        QVERIFY(app.memo2().contains(QStringLiteral("导出的文件，已跳过：a.mp3new.mp3")));
        QVERIFY(app.memo2().contains(QStringLiteral("不是 MP3 文件，已跳过：w.mp3")));
        // Three start lines for two outputs: a.mp3, c.mp3 and w.mp3, which is found to be no MP3
        // only once its export has begun. The file skipped by name gets none.
        QCOMPARE(app.memo2().filter(QStringLiteral("准备导出 ")).size(), 3);
        QCOMPARE(app.messages.messages.size(), size_t(1));
        const QString said = app.messages.messages[0].text;
        QVERIFY2(said.contains(QStringLiteral("2 个文件已导出到原文件旁边")) &&
                     said.contains(app.file("mp3files")) &&
                     said.contains(QStringLiteral("a.mp3new.mp3（导出的文件）")) &&
                     said.contains(QStringLiteral("w.mp3（不是 MP3 文件）")),
                 qPrintable(said));
        // Two exported and two skipped account for all four entries.
        QCOMPARE(p->lblbatch->text(), QStringLiteral("批处理导出完成：导出 2 个，跳过 2 个。"));
        if (const QString folder = qEnvironmentVariable("VX_SCREENSHOT_DIR"); !folder.isEmpty())
            p->grab().save(folder + "/batch-done.png");
    }

    void batchEndsAtAFailedExport()
    {
        Player app;
        Tfrmcutplayer* p = app.player;
        makeRecording(app.file("mp3files/a.mp3"), {2.0});
        makeRecording(app.file("mp3files/b.mp3"), {2.0});
        p->FileListBox1->refresh();
        // With a plain file under that name the folder cannot be made, so the first output cannot
        // be created.
        QVERIFY(writeBytes(app.file("export_mp3_files"), "a file where the folder belongs"));
        p->cmdexportallClick();
        QCOMPARE(app.messages.messages.size(), size_t(1));
        QVERIFY(app.messages.messages[0].text.startsWith(QStringLiteral("导出失败：无法创建导出文件")));
        // Only a.mp3 was started. A file that does not load is skipped, but an export that cannot
        // write its output stops the batch before b.mp3.
        QCOMPARE(app.memo2().filter(QStringLiteral("准备导出 ")).size(), 1);
        QVERIFY(!app.memo2().last().startsWith(QStringLiteral("成功完成")));
        QCOMPARE(p->batchFlag(), 0); // a later load plays again
    }

    void folderButtons()
    {
        Player app;
        Tfrmcutplayer* p = app.player;
        OpenedUrls opened;
        app.click(p->cmdopenfolder);
        app.click(p->cmdopenexportfolder); // no export yet: the folder is not there
        // One path after two clicks: the missing export folder gave a message and nothing was
        // opened.
        QCOMPARE(opened.paths, QStringList({app.file("mp3files")}));
        QCOMPARE(app.messages.messages.size(), size_t(1));
        QVERIFY(app.messages.messages[0].text.endsWith(app.file("export_mp3_files")));
        QVERIFY(QDir().mkdir(app.file("export_mp3_files")));
        app.click(p->cmdopenexportfolder);
        QCOMPARE(opened.paths, QStringList({app.file("mp3files"), app.file("export_mp3_files")}));

        // The folder picker starts in the program's folder; a cancel changes nothing.
        const QString other = app.file("other");
        QDir().mkpath(other);
        makeRecording(other + "/x.mp3", {1.0});
        QString startedIn;
        // The dialog holds up the click until it is closed, so the answer is queued beforehand and
        // runs inside the dialog's own event loop. Set after the click, it would never be reached.
        QTimer::singleShot(0, p->FileOpenDialog2, [&] {
            startedIn = p->FileOpenDialog2->directory().absolutePath() + '/';
            p->FileOpenDialog2->reject();
        });
        app.click(p->cmdselectfolder);
        QCOMPARE(startedIn, app.context.programFolder);
        QCOMPARE(p->FileListBox1->directory(), app.file("mp3files"));
        QTimer::singleShot(0, p->FileOpenDialog2, [&] {
            p->FileOpenDialog2->setDirectory(other);
            // accept() is protected in QFileDialog but public in QDialog, hence the cast; being
            // virtual, the call still runs the file dialog's own version.
            static_cast<QDialog*>(p->FileOpenDialog2)->accept();
        });
        app.click(p->cmdselectfolder);
        // Both sides go through QDir so that only the folder is compared, not the way its path is
        // written.
        QCOMPARE(QDir(p->FileListBox1->directory()).absolutePath(), QDir(other).absolutePath());
        QCOMPARE(p->FileListBox1->count(), 1);
    }

    void commandLineExportEndsTheProgramWithItsStatus()
    {
        // The program runs from a folder of its own, where it writes "log.txt".
        QTemporaryDir folder;
        const QString program = folder.filePath("voxmira");
        if (::link(VX_PROGRAM_DIR "/voxmira", QFile::encodeName(program).constData()) != 0)
            QVERIFY(QFile::copy(VX_PROGRAM_DIR "/voxmira", program));
        QDir(folder.path()).mkdir("mp3files");
        const QString source = folder.filePath("答案 1.mp3");
        makeRecording(source, withPause);

        auto run = [&](const QStringList& arguments, QString* errors, const char* audioDriver = "dummy") {
            QProcess voxmira;
            voxmira.setWorkingDirectory(folder.path());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            env.insert("SDL_AUDIODRIVER", audioDriver);
            env.remove("VOXMIRA_MESSAGES"); // offscreen, messages go to standard error by themselves
            voxmira.setProcessEnvironment(env);
            voxmira.start(program, arguments);
            if (!voxmira.waitForFinished(60000)) {
                voxmira.kill();
                voxmira.waitForFinished();
                return -1;
            }
            *errors = QString::fromUtf8(voxmira.readAllStandardError());
            return voxmira.exitStatus() == QProcess::NormalExit ? voxmira.exitCode() : -1;
        };

        QString errors;
        QCOMPARE(run({"/file:" + source, "/export"}, &errors), 0);
        QVERIFY(QFileInfo(source + "new.mp3").size() > 0);
        const QString record = QString::fromUtf8(readBytes(folder.filePath("log.txt")));
        QCOMPARE(record.split("\r\n").first(), QStringLiteral("准备导出 答案 1.mp3 ..."));
        QVERIFY2(record.contains(QStringLiteral("答案 1.mp3new.mp3新时长:0:6")), qPrintable(record));

        // A machine without a sound device exports as well: the export needs none.
        QVERIFY(QFile::remove(source + "new.mp3"));
        QCOMPARE(run({"/file:" + source, "/export"}, &errors, "no-such-driver"), 0);
        QVERIFY2(errors.contains(QStringLiteral("初始化错误")), qPrintable(errors));
        QVERIFY(QFileInfo(source + "new.mp3").size() > 0);
        QVERIFY(record == QString::fromUtf8(readBytes(folder.filePath("log.txt"))));

        QCOMPARE(run({"/file:" + folder.filePath("missing.mp3"), "/export"}, &errors), 1);
        QVERIFY2(errors.contains(QStringLiteral("导出失败：无法读入录音")), qPrintable(errors));

        QVERIFY(QFile::remove(source + "new.mp3"));
        const int held = ::open(QFile::encodeName(source).constData(), O_RDONLY);
        QCOMPARE(flock(held, LOCK_EX), 0);
        QCOMPARE(run({"/file:" + source, "/export"}, &errors), 1);
        ::close(held);
        QVERIFY2(errors.contains(QStringLiteral("正被其他程序使用")), qPrintable(errors));
        QVERIFY(!QFileInfo::exists(source + "new.mp3"));
        QVERIFY(record == QString::fromUtf8(readBytes(folder.filePath("log.txt"))));

        // A WAV is refused: no output, the record as it was.
        const QString wav = folder.filePath("答案 2.wav");
        fixtures().run("lame --quiet --decode '" + source.toStdString() + "' '" + wav.toStdString() + "'");
        QCOMPARE(run({"/file:" + wav, "/export"}, &errors), 1);
        QVERIFY2(errors.contains(QStringLiteral("只能导出 MP3 文件")), qPrintable(errors));
        QVERIFY(!QFileInfo::exists(wav + "new.mp3"));
        QVERIFY(record == QString::fromUtf8(readBytes(folder.filePath("log.txt"))));
    }

    // "voxmira /file:NAME /export" takes NAME byte for byte, also where it is not UTF-8
    // (names from old USB sticks), and a recording with a tag header in its middle whose
    // size runs past the end is exported whole, with the damage reported.
    void commandLineExportOfAnOddNameAndADamagedRecording()
    {
        QTemporaryDir folder;
        const QByteArray program = QFile::encodeName(folder.filePath("voxmira"));
        if (::link(VX_PROGRAM_DIR "/voxmira", program.constData()) != 0)
            QVERIFY(QFile::copy(VX_PROGRAM_DIR "/voxmira", QFile::decodeName(program)));
        QDir(folder.path()).mkdir("mp3files");
        const QString made = folder.filePath("made.mp3");
        makeRecording(made, withPause); // sound, a pause of 4.5 s, sound
        QByteArray bytes = readBytes(made);

        const QByteArray base = QFile::encodeName(folder.path()) + '/';
        // A lone \xe9 followed by 'p' is not valid UTF-8, so no QString can carry this name
        // unchanged. From here on the name is handled as bytes with ::rename and ::access instead
        // of QFile.
        const QByteArray latin1Name = base + "r\xe9ponse.mp3"; // "réponse" from a Windows-1252 stick
        QCOMPARE(::rename(QFile::encodeName(made).constData(), latin1Name.constData()), 0);
        // Twelve bytes of an ID3v2 header at a frame boundary in the pause, the size
        // field pointing far past the end.
        qsizetype middle = bytes.size() / 2;
        auto syncAt = [&](qsizetype i) { return uchar(bytes[i]) == 0xFF && uchar(bytes[i + 1]) == 0xFB; };
        // FF FB can also turn up inside audio data, so a second header must follow one frame
        // later. A frame is 144 * 128000 / 44100 = 417.96 bytes, which means 417 or 418 with
        // padding.
        while (!(syncAt(middle) && (syncAt(middle + 417) || syncAt(middle + 418))))
            ++middle;
        // Each size byte carries seven bits, so four 7f bytes claim 268435455 bytes. The length 12
        // is given because the literal holds zero bytes and would otherwise end at the first one.
        bytes.insert(middle, QByteArray("ID3\x04\x00\x00\x7f\x7f\x7f\x7f\x00\x00", 12));
        const QString damaged = folder.filePath("damaged.mp3");
        writeBytes(damaged, bytes);

        QDir::setCurrent(folder.path());
        qunsetenv("VOXMIRA_MESSAGES"); // offscreen, messages go to standard error by themselves
        // QProcess takes its arguments as QString, which would alter the \xe9, so this run passes
        // the bytes as they are.
        const vx::test::RawRun odd =
            vx::test::runRaw({program.toStdString(), "/file:" + latin1Name.toStdString(), "/export"});
        QVERIFY2(odd.status == 0, odd.errors.c_str());
        QVERIFY(::access((latin1Name + "new.mp3").constData(), R_OK) == 0);
        const QString record = QString::fromUtf8(readBytes(folder.filePath("log.txt")));
        // The byte that cannot be decoded shows as U+FFFD in the record, while the output's name
        // on disk keeps it.
        QCOMPARE(record.split("\r\n").first(), QStringLiteral("准备导出 r\uFFFDponse.mp3 ..."));
        QVERIFY2(record.contains(QStringLiteral("新时长:0:6")), qPrintable(record));

        const vx::test::RawRun whole =
            vx::test::runRaw({program.toStdString(), "/file:" + damaged.toStdString(), "/export"});
        QVERIFY2(whole.status == 0, whole.errors.c_str());
        // The header sits at about 4.5 s, reported as 0:04; this message pads the seconds, unlike
        // the duration lines.
        QVERIFY2(QString::fromStdString(whole.errors).contains(QStringLiteral("0:04 处有损坏的 ID3 标签")),
                 whole.errors.c_str());
        const QString wholeRecord = QString::fromUtf8(readBytes(folder.filePath("log.txt")));
        // Still the full 9 s: reading goes on after the bad header instead of jumping by the size
        // it claims.
        QVERIFY2(wholeRecord.contains(QStringLiteral("damaged.mp3原时长:0:9")), qPrintable(wholeRecord));
        QVERIFY2(wholeRecord.contains(QStringLiteral("damaged.mp3new.mp3新时长:0:6")),
                 qPrintable(wholeRecord));
    }
};

// Makes a main() with the application object the windows need. The .moc include after it is
// required because the Q_OBJECT classes are defined in a .cpp file.
QTEST_MAIN(TestPlayerExport)
#include "test_playerexport.moc"
