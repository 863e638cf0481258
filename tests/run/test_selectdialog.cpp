// The file selection dialog offscreen: layout, OK and its refusal, the keyboard, the
// refresh step and the two file browsers driven as a user drives them.

#include "selectdialog.h"

#include "testfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <sys/stat.h>

using vx::test::writeBytes;

namespace {

// Every test builds its own Dialog, so files, messages and paths never carry over from one test to
// the next. The context keeps a plain pointer to messages and the dialog is built with &owner, so
// these members have to exist before the constructor body creates the dialog. Nothing here deletes
// the dialog explicitly.
struct Dialog
{
    QTemporaryDir dir;
    vx::RecordingMessageSink messages;
    vx::AppContext context;
    QWidget owner;
    Tfrmselectfile* dialog = nullptr;

    // The working directory belongs to the whole process, so each new fixture moves it to its own
    // temporary folder. programFolder ends in a slash. The mp3files folder is made before the
    // dialog, and the browser test expects the first browser to open there.
    Dialog()
    {
        QDir::setCurrent(dir.path());
        context.programFolder = dir.path() + '/';
        context.messages = &messages;
        QDir(dir.path()).mkdir(QStringLiteral("mp3files"));
        dialog = new Tfrmselectfile(context, &owner);
    }

    // Creates missing parent folders first, so a name such as "class/anna.mp3" works without
    // preparation. The default content is a single byte, enough where a test only needs the file
    // to exist.
    QString file(const QString& name, const QByteArray& bytes = "x")
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        writeBytes(path, bytes);
        return path;
    }

    // Answers the next file browser to open: the file, or Cancel for an empty path.
    // Returns the folder the browser opened in, once it has.
    std::shared_ptr<QString> answerBrowser(const QString& path)
    {
        // Shared between the caller and the lambda, because this method returns before the browser
        // opens. The string stays empty until the timer has run, so callers read it only after the
        // click has returned.
        auto openedIn = std::make_shared<QString>();
        // The timer can fire only when an event loop runs, and the next one is the browser's own
        // modal loop. This must therefore be called before the click, which blocks until the
        // browser is closed. A failing QVERIFY leaves just the lambda, not the test.
        QTimer::singleShot(0, [openedIn, path] {
            auto* browser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(browser);
            *openedIn = browser->directory().absolutePath();
            if (path.isEmpty()) {
                browser->reject();
                return;
            }
            browser->selectFile(path);
            // QFileDialog declares accept() protected while QDialog has it public, hence the cast.
            // The function is virtual, so the call still reaches the file dialog's own version.
            static_cast<QDialog*>(browser)->accept(); // as its Open button does
        });
        return openedIn;
    }

    // Shows the dialog, runs `act` inside it, and returns the dialog's result.
    int exec(const std::function<void()>& act)
    {
        // Queued before exec() and run by its event loop, so `act` finds the dialog open. The
        // done(-1) ends the loop when `act` did not close the dialog. Since Rejected is 0 and
        // Accepted is 1, -1 tells a refused OK from both.
        QTimer::singleShot(0, dialog, [this, act] {
            act();
            if (dialog->isVisible()) dialog->done(-1); // still open
        });
        return dialog->exec();
    }
};

} // namespace

class TestSelectDialog : public QObject
{
    Q_OBJECT

private slots:
    // Checks the initial state and then the anchoring, by growing the window by 100 in both
    // directions. Memo1 keeps its right margin, for example: 904-104-756 and 1004-104-856 are both
    // 44.
    void layoutFollowsTheDialogsSize()
    {
        Dialog d;
        Tfrmselectfile& w = *d.dialog;
        QCOMPARE(w.windowTitle(), QStringLiteral("选择文件"));
        QCOMPARE(w.size(), QSize(904, 439));
        QCOMPARE(w.cbmustai->text(), QStringLiteral("忽略缓存，重新 &AI 识别"));
        QCOMPARE(w.cmdok->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(w.Button2->text(), QStringLiteral("取消(&C)"));
        QCOMPARE(w.cmdopenmp3->text(), QStringLiteral("浏览(&S)..."));
        QCOMPARE(w.cmdopentext->text(), QStringLiteral("浏览(&T)..."));
        QCOMPARE(w.lbltxt->text(), QStringLiteral("标准音频："));
        QVERIFY(!w.comblang->isEnabled());
        QCOMPARE(w.comblang->count(), 3);
        QCOMPARE(w.comblang->itemText(2), QStringLiteral("Germen"));
        QCOMPARE(w.comblang->currentText(), QStringLiteral("中文"));
        QVERIFY(!w.cbmustai->isChecked());
        QVERIFY(w.Memo1->isReadOnly() && w.Memo1->lineWrapMode() == QPlainTextEdit::NoWrap);
        QCOMPARE(w.txtmp3file->geometry(), QRect(104, 60, 620, 29));
        QCOMPARE(w.Memo1->geometry(), QRect(104, 142, 756, 218));

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(1004, 539);
        // New geometry may arrive through the event loop after resize(), so this comparison
        // retries. Once it holds, the others are compared directly. The edit fields and Memo1
        // stretch, the buttons move without changing size, and cbmustai stays where it was.
        QTRY_COMPARE(w.txtmp3file->geometry(), QRect(104, 60, 720, 29));
        QCOMPARE(w.txttextfile->geometry(), QRect(104, 104, 720, 29));
        QCOMPARE(w.cmdopenmp3->geometry(), QRect(835, 58, 125, 31));
        QCOMPARE(w.Memo1->geometry(), QRect(104, 142, 856, 318));
        QCOMPARE(w.cmdok->geometry(), QRect(529, 476, 154, 46));
        QCOMPARE(w.Button2->geometry(), QRect(705, 476, 154, 46));
        QCOMPARE(w.cbmustai->geometry(), QRect(368, 21, 249, 17));
    }

    // Something that is there but no file (a folder, a FIFO, a device) is said so; a path
    // to nothing only gets the focus back.
    void okNeedsAnExistingAnswerFile_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("said");
        QTest::newRow("empty answer") << QString() << QStringLiteral("ref.txt") << -1 << false;
        QTest::newRow("missing answer")
            << QStringLiteral("nobody.mp3") << QStringLiteral("ref.txt") << -1 << false;
        QTest::newRow("a folder") << QStringLiteral("mp3files") << QStringLiteral("ref.txt") << -1 << true;
        QTest::newRow("a FIFO") << QStringLiteral("pipe.mp3") << QStringLiteral("ref.txt") << -1 << true;
        QTest::newRow("a device") << QStringLiteral("/dev/zero") << QStringLiteral("ref.txt") << -1 << true;
        QTest::newRow("answer, no reference")
            << QStringLiteral("anna.mp3") << QString() << int(QDialog::Accepted) << false;
        QTest::newRow("answer, missing reference")
            << QStringLiteral("anna.mp3") << QStringLiteral("gone.mp3") << int(QDialog::Accepted) << false;
    }

    void okNeedsAnExistingAnswerFile()
    {
        QFETCH(QString, answer);
        QFETCH(QString, reference);
        QFETCH(int, result);
        QFETCH(bool, said);
        Dialog d;
        d.file(QStringLiteral("anna.mp3"));
        QCOMPARE(mkfifo(QFile::encodeName(d.dir.filePath(QStringLiteral("pipe.mp3"))).constData(), 0600), 0);
        const auto inDir = [&](const QString& name) {
            return name.isEmpty() || name.startsWith(QChar('/')) ? name : d.dir.filePath(name);
        };
        bool focusOnAnswer = false;
        const int got = d.exec([&] {
            d.dialog->txtmp3file->setText(inDir(answer));
            d.dialog->txttextfile->setText(inDir(reference));
            d.dialog->Memo1->setFocus();
            QTest::mouseClick(d.dialog->cmdok, Qt::LeftButton);
            focusOnAnswer = d.dialog->focusWidget() == d.dialog->txtmp3file;
        });
        QCOMPARE(got, result);
        if (result != QDialog::Accepted) QVERIFY(focusOnAnswer);
        QCOMPARE(d.messages.messages.size(), size_t(said));
        if (said)
            QVERIFY2(
                d.messages.messages.front().text.contains(inDir(answer) + QStringLiteral("”：不是普通文件")),
                qPrintable(d.messages.messages.front().text));
    }

    void enterConfirmsAndEscapeCancels()
    {
        Dialog d;
        const QString answer = d.file(QStringLiteral("anna.mp3"));
        QCOMPARE(d.exec([&] {
            d.dialog->txtmp3file->setText(answer);
            QTest::keyClick(d.dialog->txtmp3file, Qt::Key_Return);
        }),
                 int(QDialog::Accepted));
        // The same dialog is run again with the valid answer still in its field, so Escape has to
        // reject even where OK would succeed.
        QCOMPARE(d.exec([&] { QTest::keyClick(d.dialog->txtmp3file, Qt::Key_Escape); }),
                 int(QDialog::Rejected));
    }

    // `shown` is what Memo1 must hold after the refresh: CR LF becomes a plain line break and the
    // final one is dropped, so "one\r\ntwo\r\n" gives "one\ntwo". A recording is looked up by its
    // name with .txt, so a.mp3 shows a.txt.
    void refreshLoadsTheReferencesTranscript_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("says"); // in a message; empty for none
        QTest::newRow("recording with its transcript")
            << QStringLiteral("a.mp3") << QStringLiteral("one\ntwo") << QString();
        QTest::newRow("recording without transcript") << QStringLiteral("b.mp3") << QString() << QString();
        QTest::newRow("text file") << QStringLiteral("a.txt") << QStringLiteral("one\ntwo") << QString();
        QTest::newRow("text file, upper-case extension")
            << QStringLiteral("Lesson.TXT") << QStringLiteral("three") << QString();
        QTest::newRow("no reference") << QString() << QString() << QString();
        QTest::newRow("transcript of binary bytes")
            << QStringLiteral("c.mp3") << QString() << QStringLiteral("c.txt\n（不是文本文件");
        QTest::newRow("text file that is a FIFO")
            << QStringLiteral("pipe.txt") << QString() << QStringLiteral("pipe.txt\n（不是普通文件");
    }

    void refreshLoadsTheReferencesTranscript()
    {
        QFETCH(QString, reference);
        QFETCH(QString, shown);
        QFETCH(QString, says);
        Dialog d;
        d.file(QStringLiteral("a.mp3"));
        d.file(QStringLiteral("b.mp3"));
        d.file(QStringLiteral("c.mp3"));
        d.file(QStringLiteral("a.txt"), "one\r\ntwo\r\n");
        d.file(QStringLiteral("Lesson.TXT"), "three\r\n");
        // This is the name an empty reference would give if .txt were simply appended. The "no
        // reference" row would then show its text instead of an empty area.
        d.file(QStringLiteral(".txt"), "never read\r\n");
        // The length is given because the bytes contain zeros, at which a plain C string would end
        // after four bytes.
        d.file(QStringLiteral("c.txt"), QByteArray("ID3\x04\x00\x00\x00\x00\x01\x7f\xff\xfb\x90\x44", 14));
        // A blocking open for reading waits for a writer, and this FIFO has none, so a dialog that
        // opened it would hang the test.
        QCOMPARE(mkfifo(QFile::encodeName(d.dir.filePath(QStringLiteral("pipe.txt"))).constData(), 0600), 0);
        // Old text makes the rows that expect an empty area prove that the refresh clears it, even
        // when nothing can be loaded.
        d.dialog->Memo1->setPlainText(QStringLiteral("left over"));
        d.dialog->txttextfile->setText(reference.isEmpty() ? reference : d.dir.filePath(reference));
        d.dialog->cmdopentextClick(false); // returns: a FIFO is never opened for reading
        QCOMPARE(d.dialog->Memo1->toPlainText(), shown);
        QCOMPARE(d.messages.messages.size(), size_t(says.isEmpty() ? 0 : 1));
        if (!says.isEmpty())
            QVERIFY2(d.messages.messages.front().text.contains(says),
                     qPrintable(d.messages.messages.front().text));
    }

    void transcriptOfOneEmptyLineIsNotAnEmptyReference()
    {
        // By the pattern of the refresh test, "\r\n" would leave no visible text, yet it counts as
        // a reference. Clearing the area or refreshing for a recording without a transcript makes
        // it empty again, so the state must follow both.
        Dialog d;
        d.dialog->txttextfile->setText(d.file(QStringLiteral("blank.txt"), "\r\n"));
        d.dialog->cmdopentextClick(false);
        QVERIFY(!d.dialog->referenceIsEmpty());
        d.dialog->Memo1->clear();
        QVERIFY(d.dialog->referenceIsEmpty());
        d.dialog->txttextfile->setText(d.dir.filePath(QStringLiteral("none.mp3")));
        d.dialog->cmdopentextClick(false);
        QVERIFY(d.dialog->referenceIsEmpty());
    }

    void browsersFillThePathsAndShareTheirFolder()
    {
        Dialog d;
        const QString recordings = d.dir.filePath(QStringLiteral("mp3files"));
        const QString answer = d.file(QStringLiteral("class/anna.mp3"));
        const QString reference = d.file(QStringLiteral("lessons/lesson1.mp3"));
        d.file(QStringLiteral("lessons/lesson1.txt"), "hello\r\n");

        // Before anything was chosen, the browsers open in the recordings folder.
        auto openedIn = d.answerBrowser(answer);
        d.dialog->cmdopenmp3Click();
        QCOMPARE(*openedIn, recordings);
        QCOMPARE(d.dialog->txtmp3file->text(), answer);
        QCOMPARE(d.dialog->Memo1->toPlainText(), QString()); // the answer browser leaves the text area

        // The folder is shared: the reference browser opens where the answer was chosen. Passing
        // true opens the browser and then loads the transcript, while false only refreshes from
        // the path already in the field.
        openedIn = d.answerBrowser(reference);
        d.dialog->cmdopentextClick(true);
        QCOMPARE(*openedIn, QFileInfo(answer).path());
        QCOMPARE(d.dialog->txttextfile->text(), reference);
        QCOMPARE(d.dialog->Memo1->toPlainText(), QStringLiteral("hello"));

        // A cancelled browser changes nothing.
        openedIn = d.answerBrowser({});
        d.dialog->cmdopentextClick(true);
        QCOMPARE(*openedIn, QFileInfo(reference).path());
        QCOMPARE(d.dialog->txttextfile->text(), reference);
        QCOMPARE(d.dialog->Memo1->toPlainText(), QStringLiteral("hello"));

        // After another answer, both open in its folder until the next refresh, which
        // goes back to the folder of the last chosen reference.
        const QString other = d.file(QStringLiteral("other/ben.mp3"));
        d.answerBrowser(other);
        d.dialog->cmdopenmp3Click();
        openedIn = d.answerBrowser({});
        d.dialog->cmdopenmp3Click();
        QCOMPARE(*openedIn, QFileInfo(other).path());
        // The refresh moves the shared folder from "other" back to "lessons", although no browser
        // was opened. The answer field still holds the path in "other".
        d.dialog->cmdopentextClick(false);
        openedIn = d.answerBrowser({});
        d.dialog->cmdopenmp3Click();
        QCOMPARE(*openedIn, QFileInfo(reference).path());
        QCOMPARE(d.dialog->txtmp3file->text(), other);
    }
};

// QTEST_MAIN supplies the QApplication that widgets need. The class with Q_OBJECT is defined in a
// .cpp file, so its generated moc code has to be included here, after the class.
QTEST_MAIN(TestSelectDialog)
#include "test_selectdialog.moc"
