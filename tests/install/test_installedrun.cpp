// A scoring run of the installed program, offscreen, by a user who cannot write its
// program folder. Started by installed-program.sh as that user, with the installed
// program folder in VX_INSTALLED_PROGRAM_DIR (an administrator's writable "voxmira.log"
// prepared there) and the user's data folder below XDG_DATA_HOME.

#include "app/startup.h"
#include "run/selectdialog.h"
#include "shell/mainwindow.h"
#include "testfiles.h"
#include "widgets/clickablelabel.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

using vx::test::readBytes;

class TestInstalledRun : public QObject
{
    Q_OBJECT

private slots:
    void scoresWithTheInstalledCoreAndWritesOnlyTheDataFolder()
    {
        const QString program = qEnvironmentVariable("VX_INSTALLED_PROGRAM_DIR") + QChar('/');
        const QString data = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/voxmira/");
        QVERIFY2(QFileInfo::exists(program + QStringLiteral("nimbrelspeechcore.exe")), qPrintable(program));
        const QByteArray prepared = readBytes(program + QStringLiteral("voxmira.log"));
        QVERIFY(!prepared.isEmpty());

        vx::RecordingMessageSink messages;
        vx::AppContext context;
        context.programFolder = program;
        context.programPath = program + QStringLiteral("voxmira");
        context.messages = &messages;
        context.udpPort = 0;
        auto main = vx::createWindows(context);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));

        // The recordings folder is in the data folder, with the demo; a first start
        // (where the export did not come first) says where it is.
        const size_t shownAtStart = messages.messages.size();
        QVERIFY(shownAtStart <= 1);
        for (const vx::ShownMessage& shown : messages.messages)
            QCOMPARE(shown.text, QStringLiteral("提示：请将mp3文件放到 mp3files文件夹: ") + data +
                                     QStringLiteral("mp3files"));
        const QString answer = data + QStringLiteral("mp3files/english_answer.mp3");
        const QString reference = data + QStringLiteral("mp3files/english_teacher.mp3");
        QVERIFY(QFileInfo::exists(answer) && QFileInfo::exists(reference));
        QVERIFY(main->floorfilename.startsWith(data));

        // Both recordings transcribed (the cache ignored), with the core's debug log.
        main->mnudebug->setChecked(true);
        Tfrmselectfile* dialog = main->selectFileDialog();
        QTimer::singleShot(0, dialog, [&] {
            dialog->txtmp3file->setText(answer);
            dialog->txttextfile->setText(reference);
            dialog->cbmustai->setChecked(true);
            QTest::mouseClick(dialog->cmdok, Qt::LeftButton);
            if (dialog->isVisible()) dialog->reject();
        });
        main->cmdselect_eng->click(); // returns when the run is over
        QCOMPARE(messages.messages.size(), shownAtStart);
        const auto score = QRegularExpression(QStringLiteral("(\\d+)% ")).match(main->lblscore->text());
        QVERIFY2(score.hasMatch() && score.captured(1).toInt() >= 40, qPrintable(main->lblscore->text()));
        QVERIFY(main->lblinfo->text().endsWith(QStringLiteral(" (已记录)")));

        // The prepared log in the read-only program folder took the line, in place.
        const QByteArray log = readBytes(program + QStringLiteral("voxmira.log"));
        QVERIFY(log.startsWith(prepared));
        QVERIFY(log.mid(prepared.size()).contains("english_teacher.mp3\tenglish_answer.mp3\t"));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("voxmira.log")));

        // What the run writes beside the program went to the data folder.
        QVERIFY(readBytes(data + QStringLiteral("runvoxmira.bat"))
                    .startsWith('"' + QFile::encodeName(program) + "nimbrelspeechcore.exe\" /runid:6"));
        QVERIFY(QFileInfo(data + QStringLiteral("mp3towav.exe.log")).isFile());
        QVERIFY(QFileInfo(data + QStringLiteral("nimbrelspeechcore.exe.log")).isFile());
        QVERIFY(QFileInfo::exists(data + QStringLiteral("mp3files/english_answer.txt")));
    }
};

QTEST_MAIN(TestInstalledRun)
#include "test_installedrun.moc"
