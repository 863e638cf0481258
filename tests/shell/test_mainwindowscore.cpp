// The main window's side of a score: the score panel's double-click and the unit lists'
// clicks, the log window, the record upload's settings, the status line's link.

#include "app/startup.h"
#include "run/selectdialog.h"
#include "shell/logwindow.h"
#include "shell/mainwindow.h"
#include "testfiles.h"
#include "visualstyle.h"
#include "widgets/captionpanel.h"
#include "widgets/clickablelabel.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>

using vx::test::readBytes;

namespace {

// Takes the URLs the desktop would be asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public slots:
    void open(const QUrl& url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

QStringList lines(const QPlainTextEdit* edit)
{
    return edit->toPlainText().split(QChar('\n'));
}

} // namespace

class TestMainWindowScore : public QObject
{
    Q_OBJECT

private:
    // A program folder with Chinese characters in its name, holding the score log.
    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;
    vx::RecordingMessageSink messages_;
    vx::AppContext context_;
    std::unique_ptr<Tfrmmainai> main_;

    QString logPath() const { return folder_ + QStringLiteral("voxmira.log"); }

    Tfrmmainai* start()
    {
        context_ = vx::AppContext{};
        context_.programPath = folder_ + QStringLiteral("voxmira");
        context_.programFolder = folder_;
        context_.messages = &messages_;
        context_.udpPort = 0;
        main_ = vx::createWindows(context_);
        main_->selectFileDialog()->txttextfile->setText(folder_ + QStringLiteral("参考/ref.txt"));
        main_->selectFileDialog()->txtmp3file->setText(QStringLiteral("/home/学生/ans.mp3"));
        main_->modestr = QStringLiteral("英文");
        main_->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(main_.get())); }();
        return main_.get();
    }

    void runExample(Tfrmmainai* w)
    {
        w->Memo1->setPlainText(QStringLiteral("the cat sat on mat"));
        w->processword({QStringLiteral("The cat sat on the mat.")}, lines(w->Memo1), true);
    }

private slots:
    void initTestCase() { vx::tryApplyVisualStyle(*qApp, QStringLiteral("Ruby Graphite")); }

    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        folder_ = dir_->filePath(QStringLiteral("程序 目录")) + QChar('/');
        QVERIFY(QDir().mkpath(folder_));
    }

    void cleanup()
    {
        main_.reset();
        dir_.reset();
    }

    void scorePanelDoubleClickShowsTheListsAndAClickedUnitBecomesTheTitle()
    {
        Tfrmmainai* w = start();
        runExample(w);
        QVERIFY(w->CheckListBox1->isHidden() && w->CheckListBox2->isHidden());
        QTest::mouseDClick(w->lblscore, Qt::LeftButton);
        QVERIFY(w->CheckListBox1->isVisible() && w->CheckListBox2->isVisible());

        QListWidgetItem* mat = w->CheckListBox1->item(5);
        QTest::mouseClick(w->CheckListBox1->viewport(), Qt::LeftButton, {},
                          w->CheckListBox1->visualItemRect(mat).center());
        QCOMPARE(w->windowTitle(), QStringLiteral("\"mat\""));
        QListWidgetItem* cat = w->CheckListBox2->item(1);
        QTest::mouseClick(w->CheckListBox2->viewport(), Qt::LeftButton, {},
                          w->CheckListBox2->visualItemRect(cat).center());
        QCOMPARE(w->windowTitle(), QStringLiteral("\"cat\""));

        const QString screenshot = qEnvironmentVariable("VX_SCREENSHOT");
        if (!screenshot.isEmpty()) QVERIFY(w->grab().save(screenshot));

        QTest::mouseDClick(w->Panelscore, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(w->CheckListBox1->isHidden() && w->CheckListBox2->isHidden());
    }

    void logWindowShowsAFreshCopyAndIsNeverStored()
    {
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("line one\t\r\n");
        file.close();
        Tfrmmainai* w = start();
        Tfrmlog* log = main_->logWindow();
        QVERIFY(log->isHidden());

        w->mnushowlog->trigger();
        QVERIFY(log->isVisible());
        QVERIFY(!log->isModal() && log->windowModality() == Qt::NonModal);
        const QStringList shown = log->Memo1->toPlainText().split(QChar('\n'));
        QCOMPARE(shown.size(), 2);
        QVERIFY(
            shown.front().startsWith(QStringLiteral("时间\t语言\t原卷\t答卷\t得分\t"))); // named, not stored
        QCOMPARE(shown.back(), QStringLiteral("line one\t"));
        QCOMPARE(log->windowTitle(), QStringLiteral("显示判分记录"));
        QCOMPARE(log->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);

        log->Memo1->setPlainText(QStringLiteral("typed by the user"));
        runExample(w);
        QCOMPARE(log->Memo1->toPlainText(), QStringLiteral("typed by the user")); // no live update
        log->close();
        QVERIFY(log->isHidden());
        w->mnushowlog->trigger();
        QCOMPARE(log->Memo1->toPlainText().section(QChar('\n'), 1), w->Memotemp->toPlainText());
        QCOMPARE(log->Memo1->document()->blockCount(), 3);
        QCOMPARE(w->findChildren<Tfrmlog*>().size(), 1);
        QVERIFY(!QString::fromUtf8(readBytes(logPath())).contains(QStringLiteral("typed")));
    }

    // Each column starts at the same place on every line, after its widest field, and
    // the window opens wide enough for all of them.
    void logWindowLinesUpItsColumns()
    {
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("26-12-01 08:00:00\t英文\tlesson.txt\ta.mp3\t得分：\t91%\t\r\n"
                   "26-12-01 08:05:00\t英文\tlesson.txt\tan answer with a very long file "
                   "name.mp3\t得分：\t5%\t\r\n");
        file.close();
        Tfrmmainai* w = start();
        w->mnushowlog->trigger();
        Tfrmlog* log = main_->logWindow();
        QTextDocument* document = log->Memo1->document();
        QCOMPARE(document->blockCount(), 3);
        const auto fieldStart = [&](int line, int field) {
            const QTextBlock block = document->findBlockByNumber(line);
            qsizetype at = 0;
            for (int i = 0; i < field; ++i)
                at = block.text().indexOf(QChar('\t'), at) + 1;
            return block.layout()->lineAt(0).cursorToX(int(at));
        };
        for (int field = 1; field <= 5; ++field) {
            QCOMPARE(fieldStart(1, field), fieldStart(2, field));
            QCOMPARE(fieldStart(0, field), fieldStart(2, field));
        }
        QVERIFY(fieldStart(2, 4) > log->Memo1->fontMetrics().horizontalAdvance(
                                       QStringLiteral("an answer with a very long file name.mp3")));
        QVERIFY(log->Memo1->viewport()->width() > fieldStart(2, 6));
    }

    void saveailogReadsTheServiceSettingsBesideTheProgramAtEachUpload()
    {
        Tfrmmainai* w = start();
        const QString failure = QStringLiteral("失败，可能的原因是本机不能访问外网");
        QString result = w->saveailog(QStringLiteral("VoxMira"), QStringLiteral("note"));
        QVERIFY2(result.startsWith(failure) && result.contains(QStringLiteral("没有配置记录服务地址")),
                 qPrintable(result));

        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        QFile settings(folder_ + QStringLiteral("recordservice.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[recordservice]\nendpoint=http://127.0.0.1:%1/\n").arg(port).toUtf8());
        settings.close();
        result = w->saveailog(QStringLiteral("VoxMira"), QStringLiteral("note"));
        QVERIFY2(result.startsWith(failure) && result.contains(QStringLiteral("refused")),
                 qPrintable(result));
    }

    void statusLineClickOpensTheProgramFolderOrTheAutoSavedFilesFolder()
    {
        Tfrmmainai* w = start();
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        QTest::mouseClick(w->lblinfo, Qt::LeftButton);
        QCOMPARE(recorder.urls.size(), 1);
        QCOMPARE(QDir(recorder.urls[0].toLocalFile()), QDir(folder_));

        // With the auto-save file present, the browser opens the folder that holds it.
        const QString sub = folder_ + QStringLiteral("存档/");
        QVERIFY(QDir().mkpath(sub));
        w->floorfilename = sub + QStringLiteral("x_src.txt");
        QFile saved(w->floorfilename);
        QVERIFY(saved.open(QIODevice::WriteOnly));
        saved.close();
        QTest::mouseClick(w->lblinfo, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(recorder.urls.size(), 2);
        QCOMPARE(QDir(recorder.urls[1].toLocalFile()), QDir(sub));
    }
};

QTEST_MAIN(TestMainWindowScore)
#include "test_mainwindowscore.moc"
