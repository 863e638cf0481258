// The scoring run end to end in the real windows, offscreen, with the real speech core
// and converter on LibriVox recordings encoded at test time: what the main window makes
// of what the run found (the score, the score log, the record, the status line, the
// word-by-word view). The run's own logic is test_scoringrunlogic's. Runs in PID and
// network namespaces of its own: the run ends every speech core by name.

#include "app/startup.h"
#include "player/playerwindow.h"
#include "run/scoringrun.h"
#include "run/selectdialog.h"
#include "scoring/alignmentwindow.h"
#include "shell/mainwindow.h"
#include "widgets/captionpanel.h"
#include "widgets/clickablelabel.h"

#include "loopbackhttpserver.h"
#include "outputrecord.h"
#include "processcontrol.h"
#include "recordingoutputs.h"
#include "runrecordings.h"
#include "testfiles.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>

using vx::test::readBytes;
using vx::test::referenceLines;
using vx::test::shell;
using vx::test::writeBytes;

namespace {

// A program folder (also the working directory) with the speech core and the
// converter beside the program, and the class's recordings in "mp3files".
struct Classroom
{
    QTemporaryDir dir;
    QString folder;
    vx::RecordingMessageSink messages;
    vx::AppContext context;
    std::unique_ptr<Tfrmmainai> main;

    explicit Classroom(const QString& corePath = QStringLiteral(VX_PROGRAM_DIR "/nimbrelspeechcore.exe"))
    {
        folder = dir.path() + '/';
        vx::test::prepareProgramFolder(folder, corePath);
        context.programFolder = folder;
        context.programPath = folder + QStringLiteral("voxmira");
        context.messages = &messages;
        context.udpPort = 0;
        main = vx::createWindows(context);
        main->show();
        (void)QTest::qWaitForWindowExposed(main.get());
    }

    QString path(const QString& name) const { return folder + QStringLiteral("mp3files/") + name; }

    // The two LibriVox sentences of the reference as one recording (WAV or MP3).
    QString recording(const QString& name) const { return vx::test::readingRecording(path(name)); }

    QString referenceText(const QString& name) const { return vx::test::writeReferenceText(path(name)); }

    // Presses a language button and answers the dialog: OK with these paths, or Cancel.
    void score(QPushButton* button, const QString& answer, const QString& reference, bool ignoreCache = false,
               bool ok = true)
    {
        Tfrmselectfile* dialog = main->selectFileDialog();
        QTimer::singleShot(0, dialog, [=] {
            QVERIFY(dialog->isVisible());
            dialog->txtmp3file->setText(answer);
            dialog->txttextfile->setText(reference);
            dialog->cbmustai->setChecked(ignoreCache);
            QTest::mouseClick(ok ? dialog->cmdok : dialog->Button2, Qt::LeftButton);
            if (dialog->isVisible()) {
                dialog->reject(); // never leave a test waiting in the dialog
                QFAIL("the dialog refused OK");
            }
        });
        button->click(); // returns when the run is over
    }

    int scoreShown() const
    {
        const auto match = QRegularExpression(QStringLiteral("(\\d+)% ")).match(main->lblscore->text());
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    QString shownMessages() const
    {
        QStringList texts;
        for (const vx::ShownMessage& m : messages.messages)
            texts << m.text;
        return texts.join(QChar('\n'));
    }

    QStringList answerLines() const { return main->Memo1->toPlainText().split(QChar('\n')); }

    void setExpectText(bool on) { main->playerWindow()->ini.writeBool("vxlab", "expecttext", on); }

    QString privateCopy(const QString& recording, const QString& name) const
    {
        return vx::RecordingOutputs(path(recording)).privateFolder() + name;
    }

    // The record service of this classroom: "recordservice.ini" beside the program.
    void recordServiceAt(quint16 port) const
    {
        writeBytes(folder + QStringLiteral("recordservice.ini"),
                   QStringLiteral("[recordservice]\nendpoint=http://127.0.0.1:%1/\n").arg(port).toUtf8());
    }
    QString scoreLog() const { return folder + QStringLiteral("voxmira.log"); }
    QString coreLog() const { return folder + QStringLiteral("nimbrelspeechcore.exe.log"); }
};

// The record service on loopback, named to the run through the environment.
struct RecordService : vx::test::LoopbackHttpServer
{
    RecordService()
    {
        qputenv("VOXMIRA_RECORD_ENDPOINT", endpoint().toString().toUtf8());
        qputenv("VOXMIRA_RECORD_PRODUCTID", "school 7");
    }
    ~RecordService() override
    {
        qunsetenv("VOXMIRA_RECORD_ENDPOINT");
        qunsetenv("VOXMIRA_RECORD_PRODUCTID");
    }

    // A field of the last upload: form-decoded, then the record text's own encoding undone.
    QString field(const QByteArray& name) const
    {
        for (const QByteArray& pair : body.split('&'))
            if (pair.startsWith(name + '='))
                return QString::fromUtf8(QByteArray::fromPercentEncoding(
                    QByteArray::fromPercentEncoding(pair.mid(name.size() + 1))));
        return {};
    }
};

// The texts the given labels showed, in order: each is looked at whenever the event
// loop turns (the run's waits turn it), and a text is noted when it changed.
class LabelTexts
{
public:
    explicit LabelTexts(const QList<QLabel*>& labels) : labels_(labels), seen_(labels.size())
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(0);
        look();
    }

    // The texts of one of the labels, the one it had at the start first.
    QStringList of(const QLabel* label)
    {
        look(); // the last state, too
        return seen_.value(labels_.indexOf(label));
    }

private:
    void look()
    {
        for (qsizetype i = 0; i < labels_.size(); ++i)
            if (seen_[i].isEmpty() || seen_[i].last() != labels_[i]->text())
                seen_[i].append(labels_[i]->text());
    }

    QList<QLabel*> labels_;
    QList<QStringList> seen_;
    QTimer poll_;
};

} // namespace

class TestScoringRun : public QObject
{
    Q_OBJECT

private slots:
    void recordingIsTranscribedScoredLoggedAndCachedThenTheCacheIsUsed()
    {
        Classroom room;
        const QString answer = room.recording(QStringLiteral("anna.mp3"));
        const QString reference = room.referenceText(QStringLiteral("lesson1.txt"));
        QVERIFY(!answer.isEmpty());

        // A text reference is used as it is, even when the cache is to be ignored.
        room.score(room.main->cmdselect_eng, answer, reference, true);
        QVERIFY2(room.messages.messages.empty(), qPrintable(room.shownMessages()));
        QCOMPARE(room.main->selectFileDialog()->Memo1->toPlainText(), referenceLines.join(QChar('\n')));
        QVERIFY2(room.scoreShown() >= 40, qPrintable(room.main->lblscore->text()));
        QVERIFY(room.answerLines().join(' ').contains(QStringLiteral("young man")));
        QVERIFY(room.main->lblinfo->text().endsWith(QStringLiteral(" (已记录)")));
        QVERIFY(room.main->Paneltool->isEnabled());
        QVERIFY(room.main->cmdselect_eng->isChecked());
        QCOMPARE(room.main->modestr, QStringLiteral("英文"));
        QCOMPARE(room.main->selectFileDialog()->tag, 2);
        QVERIFY(QFileInfo::exists(room.path(QStringLiteral("anna.wav"))));
        QVERIFY2(!QFileInfo::exists(room.folder + QStringLiteral("runvoxmira.bat")),
                 "no reference transcription");

        // The embedded player shows the answer; the paths are remembered for English.
        Tfrmcutplayer* player = room.main->playerWindow();
        QCOMPARE(player->parentWidget(), static_cast<QWidget*>(room.main->Panelwave));
        QCOMPARE(player->recording.currentFile, answer);
        QCOMPARE(player->ini.readString("vxlab", "mp3file_en", {}), answer);
        QCOMPARE(player->ini.readString("vxlab", "stfile_en", {}), reference);

        const QString cache = room.path(QStringLiteral("anna.txt"));
        const QString transcribed = QString::fromUtf8(readBytes(cache));
        QVERIFY(transcribed.contains(QStringLiteral("young man")));
        const QByteArray log = readBytes(room.scoreLog());
        QCOMPARE(log.count("\r\n"), 1);
        QVERIFY(log.contains("lesson1.txt\tanna.mp3\t"));

        // The second run takes the cached transcript and starts no core (with the debug
        // item ticked a started core would write its log).
        const QStringList heard = room.answerLines();
        const int score = room.scoreShown();
        room.main->mnudebug->setChecked(true);
        room.score(room.main->cmdselect_eng, answer, reference);
        QCOMPARE(room.answerLines(), heard);
        QVERIFY(!QFileInfo::exists(room.coreLog()));
        QCOMPARE(room.scoreShown(), score);
        QCOMPARE(readBytes(room.scoreLog()).count("\r\n"), 2);

        // Ignoring the cache transcribes again and replaces the cached transcript.
        room.score(room.main->cmdselect_eng, answer, reference, true);
        QVERIFY(QFileInfo::exists(room.coreLog()));
        QCOMPARE(QString::fromUtf8(readBytes(cache)), transcribed);
    }

    // A recording cut short is scored on what could be read, and the status line says
    // it is damaged, also when the score comes from the cache; the converter's words on
    // it still reach its log.
    void aDamagedAnswerIsScoredAndTheStatusLineSaysSo()
    {
        Classroom room;
        const QString answer = room.recording(QStringLiteral("anna.mp3"));
        QVERIFY(!answer.isEmpty());
        const QByteArray whole = readBytes(answer);
        QVERIFY(writeBytes(answer, whole.left(whole.size() / 2)));
        const QString reference = room.referenceText(QStringLiteral("lesson1.txt"));
        for (int run = 0; run < 2; ++run) { // transcribed, then from the cache
            room.score(room.main->cmdselect_eng, answer, reference);
            QVERIFY2(room.scoreShown() > 0, qPrintable(room.main->lblscore->text()));
            const QString status = room.main->lblinfo->text();
            QVERIFY2(status.contains(QStringLiteral("录音“anna.mp3”已损坏：录音在 ")) &&
                         status.contains(QStringLiteral("提前结束")),
                     qPrintable(status));
            QVERIFY2(status.startsWith(QStringLiteral("口语分析完毕！")), qPrintable(status));
        }
        QVERIFY(
            readBytes(room.folder + QStringLiteral("mp3towav.exe.log")).contains("the recording ends early"));
    }

    // With the cache to be ignored both recordings are transcribed again and both caches
    // replaced; the score panel and the status line go through the run's steps in
    // order, and the note of the run reaches the record service.
    void ignoringTheCacheTranscribesBothAgainShowsEachStepAndSendsTheNote()
    {
        Classroom room;
        RecordService service;
        const QString answer = room.recording(QStringLiteral("gus.mp3"));
        const QString reference = room.recording(QStringLiteral("lesson6.mp3"));
        // Transcripts an earlier run made, so they are Voxmira's own to replace.
        for (const auto& [name, recording] :
             {std::pair{"gus.txt", "gus.mp3"}, {"lesson6.txt", "lesson6.mp3"}}) {
            writeBytes(room.path(name), "stale transcript\r\n");
            QVERIFY(vx::writeOutputRecord(room.path(name), {.recording = recording}));
        }
        LabelTexts shown({room.main->lblscore, room.main->lblinfo});
        room.score(room.main->cmdselect_eng, answer, reference, true);
        QVERIFY2(room.messages.messages.empty(), qPrintable(room.shownMessages()));

        for (const QString& name : {QStringLiteral("gus.txt"), QStringLiteral("lesson6.txt")}) {
            const QString cache = QString::fromUtf8(readBytes(room.path(name)));
            QVERIFY2(cache.contains(QStringLiteral("young man")) && !cache.contains(QStringLiteral("stale")),
                     qPrintable(cache));
        }
        QVERIFY(QFileInfo::exists(room.folder + QStringLiteral("runvoxmira.bat")));

        QStringList scores = shown.of(room.main->lblscore);
        scores.removeFirst(); // before the run
        QCOMPARE(scores.mid(0, 3), (QStringList{QStringLiteral("\r\n口语\r\n分析中..."),
                                                QStringLiteral("\r\n得分\r\n统计中..."),
                                                QStringLiteral("\r\n口语\r\n分析中...")}));
        QCOMPARE(scores.size(), 4);
        QVERIFY2(room.scoreShown() >= 40, qPrintable(scores.last()));
        // The status line: the start, the reference's sentences, the answer's, the
        // comparison's word, and that word again once the run is recorded.
        QStringList status = shown.of(room.main->lblinfo);
        status.removeFirst(); // before the run
        QCOMPARE(status.takeFirst(), QStringLiteral("口语分析中，请稍候..."));
        qsizetype next = 0;
        while (next < status.size() && status[next].startsWith(QStringLiteral("原稿识别中: ")))
            ++next;
        QVERIFY2(next > 0 && status[next].startsWith(QStringLiteral("原稿此句完成: ")),
                 qPrintable(status.join('|')));
        for (++next; next < status.size() && status[next].startsWith(QStringLiteral("答卷识别中: "));)
            ++next;
        QVERIFY2(status[next].startsWith(QStringLiteral("答卷此句完成: ")), qPrintable(status.join('|')));
        QCOMPARE(status.mid(next + 1).size(), 2);
        QCOMPARE(status.last(), status[next + 1] + QStringLiteral(" (已记录)"));

        QCOMPARE(service.requests, 1);
        QString text = room.main->Memo1->toPlainText();
        text.remove(QChar('\n'));
        QCOMPARE(service.field("title"), QStringLiteral("VoxMira"));
        QCOMPARE(service.field("note"),
                 QStringLiteral("英文判分(&E): ") + text.left(100) + QStringLiteral("..."));
    }

    // A cached answer of blank lines, or of binary bytes, is transcribed again (the
    // latter with a word to the teacher); a transcript that comes out empty is saved
    // and compared, and recorded nowhere. Such files, not Voxmira's own, stand for
    // answers heard without the reference's text, and stay as they are.
    void unusableCachesAreTranscribedAgainAndAnEmptyTranscriptRecordsNothing()
    {
        Classroom room;
        room.setExpectText(false);
        RecordService service;
        const QString reference = room.referenceText(QStringLiteral("lesson7.txt"));
        const QString answer = room.recording(QStringLiteral("hal.mp3"));
        const QString cache = room.path(QStringLiteral("hal.txt"));
        const std::pair<QByteArray, QString> caches[] = {
            {"  \r\n\t\r\n", QString()},
            {QByteArray("\0\x01\x02\x03mp3\0\0", 10), QStringLiteral("hal.txt”无法使用：不是文本文件")},
        };
        const QString kept = room.privateCopy(QStringLiteral("hal.mp3"), QStringLiteral("hal.txt"));
        for (const auto& [bytes, says] : caches) {
            writeBytes(cache, bytes);
            QDir(QFileInfo(kept).path()).removeRecursively();
            room.messages.messages.clear();
            room.score(room.main->cmdselect_eng, answer, reference);
            QCOMPARE(room.messages.messages.size(), size_t(says.isEmpty() ? 0 : 1));
            QVERIFY2(room.shownMessages().contains(says), qPrintable(room.shownMessages()));
            QCOMPARE(readBytes(cache), bytes);
            QVERIFY(QString::fromUtf8(readBytes(kept)).contains(QStringLiteral("young man")));
            QVERIFY2(room.scoreShown() >= 40, qPrintable(room.main->lblscore->text()));
        }
        QCOMPARE(service.requests, 2);
        QCOMPARE(readBytes(room.scoreLog()).count("\r\n"), 2);

        const QString quiet = room.path(QStringLiteral("ida.wav"));
        QVERIFY(shell(QStringLiteral("sox -n -r 16000 -c 1 -b 16 '%1' trim 0 2").arg(quiet)));
        room.messages.messages.clear();
        room.score(room.main->cmdselect_eng, quiet, reference);
        QVERIFY2(room.messages.messages.empty(), qPrintable(room.shownMessages()));
        QCOMPARE(room.main->Memo1->toPlainText(), QString());
        QCOMPARE(room.main->lblscore->text(), QStringLiteral("标准正确率无结果。"));
        QVERIFY(!room.main->lblinfo->text().contains(QStringLiteral("已记录")));
        QCOMPARE(readBytes(room.path(QStringLiteral("ida.txt"))),
                 QByteArray("\r\n")); // the empty transcript, cached
        QCOMPARE(service.requests, 2);
        QCOMPARE(readBytes(room.scoreLog()).count("\r\n"), 2);
    }

    void coreThatNeverEndsIsEndedAtItsLimitAndTheRunGoesOnWithWhatArrived()
    {
        Classroom room(QStringLiteral(VX_HANGING_CORE));
        room.main->scoringRun().limits.coreBase = std::chrono::milliseconds(1500);
        room.main->scoringRun().limits.corePerAudioSecond = 0;
        const QString answer = room.recording(QStringLiteral("dora.wav"));
        room.score(room.main->cmdselect_eng, answer, room.referenceText(QStringLiteral("lesson4.txt")));
        QCOMPARE(room.answerLines().front(), referenceLines.front());
        QCOMPARE(room.scoreShown(), 50);
        QVERIFY(!vx::CheckTask(QStringLiteral("nimbrelspeechcore.exe")));
        QVERIFY2(!QFileInfo::exists(room.path(QStringLiteral("dora.txt"))),
                 "a cut-short transcript is not cached");
        QVERIFY2(!room.main->scoringRun().answerWordTimes(), "and has no times");
        QVERIFY(room.main->Paneltool->isEnabled());
        // The score says it stands on a transcript cut short, and so does the status line.
        QVERIFY(room.main->lblscore->text().endsWith(QStringLiteral("（转写不完整：识别超时）")));
        QCOMPARE(room.main->lblinfo->text(),
                 QStringLiteral("语音核心超时，已结束识别，使用已识别的部分。 (已记录)"));
    }

    // A run that fails after one that scored leaves nothing of the previous student on
    // screen: transcript, unit lists, analysis and the word-by-word view are gone.
    void aFailedRunShowsNothingOfThePreviousStudent()
    {
        Classroom room;
        const QString reference = room.referenceText(QStringLiteral("lesson6.txt"));
        room.score(room.main->cmdselect_eng, room.recording(QStringLiteral("fritz.wav")), reference);
        QVERIFY(room.scoreShown() > 0);
        QVERIFY(room.main->CheckListBox2->count() > 0 && room.main->mnualign->isEnabled());
        const QString broken = room.path(QStringLiteral("greta.mp3"));
        writeBytes(broken, QByteArray(20000, '\x5a'));
        room.score(room.main->cmdselect_eng, broken, reference);
        QCOMPARE(room.main->lblscore->text(), QStringLiteral("标准正确率无结果。"));
        QCOMPARE(room.answerLines(), QStringList{QString()});
        QCOMPARE(room.main->CheckListBox1->count(), 0);
        QCOMPARE(room.main->CheckListBox2->count(), 0);
        QVERIFY(!room.main->mnualign->isEnabled());
    }

    // " (已记录)" stands for a line written to the score log. A record service that did
    // not take the record is said on the status line, without a box; a log that could
    // not be written is a message, and the score stands.
    void theStatusLineSaysWhatWasRecorded()
    {
        Classroom room;
        const QString answer = room.recording(QStringLiteral("hans.wav"));
        const QString reference = room.referenceText(QStringLiteral("lesson8.txt"));
        QTcpServer refusing;
        QVERIFY(refusing.listen(QHostAddress::LocalHost, 0));
        connect(&refusing, &QTcpServer::newConnection, [&] {
            QTcpSocket* client = refusing.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, client, [client] {
                client->readAll();
                client->write(
                    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                client->disconnectFromHost();
            });
        });
        room.recordServiceAt(refusing.serverPort());
        QVERIFY(QDir(room.folder).mkdir(QStringLiteral("voxmira.log"))); // the log cannot be written

        room.score(room.main->cmdselect_eng, answer, reference);
        QVERIFY2(room.scoreShown() >= 40, qPrintable(room.main->lblscore->text()));
        QCOMPARE(room.messages.messages.size(), size_t(1));
        QVERIFY2(room.shownMessages().contains(room.scoreLog()), qPrintable(room.shownMessages()));
        QString status = room.main->lblinfo->text();
        QVERIFY2(!status.contains(QStringLiteral("已记录")) && status.contains(QStringLiteral("记录服务")) &&
                     status.contains(QStringLiteral("Service Unavailable")),
                 qPrintable(status));

        // The log writable, the service not reached: recorded, and the service said.
        QVERIFY(QDir(room.folder).rmdir(QStringLiteral("voxmira.log")));
        refusing.close();
        room.messages.messages.clear();
        room.score(room.main->cmdselect_eng, answer, reference);
        QVERIFY(room.messages.messages.empty());
        status = room.main->lblinfo->text();
        QVERIFY2(status.startsWith(QStringLiteral("口语分析完毕！ (已记录)；记录服务")) &&
                     status.contains(QStringLiteral("refused")),
                 qPrintable(status));
        QCOMPARE(readBytes(room.scoreLog()).count("\r\n"), 2);
    }

    // A core ended from outside in mid-run is said to be so, not blamed on the
    // recording, and what arrives later leaves that on the status line.
    void aCoreEndedFromOutsideIsSaidSoAndStaysSaid()
    {
        Classroom room;
        const QString answer = room.recording(QStringLiteral("gina.wav"));
        QTimer killer;
        killer.callOnTimeout([&] {
            if (room.main->Memo1->toPlainText().trimmed().isEmpty()) return; // its first text has come
            for (const pid_t core : vx::findProcesses(QStringLiteral("nimbrelspeechcore.exe")))
                ::kill(core, SIGKILL);
            killer.stop();
        });
        killer.start(5);
        room.score(room.main->cmdselect_eng, answer, room.referenceText(QStringLiteral("lesson7.txt")));

        QCOMPARE(room.messages.messages.size(), size_t(1));
        const QString text = room.shownMessages();
        QVERIFY2(text.contains(QStringLiteral("被外部结束")) && text.contains(QStringLiteral("137")) &&
                     text.contains(answer),
                 qPrintable(text));
        const QString failure = QStringLiteral("口语分析未完成：识别程序被外部结束。");
        QCOMPARE(room.main->lblinfo->text(), failure);
        QUdpSocket late;
        late.writeDatagram("Pwords sent late", QHostAddress::LocalHost, room.main->IdUDPServer1->localPort());
        QTRY_VERIFY(room.main->Memo1->toPlainText().contains(QStringLiteral("words sent late")));
        QCOMPARE(room.main->lblinfo->text(), failure);
        QVERIFY(!QFileInfo::exists(room.scoreLog()));
    }

    void theDemoReaderAlignedWithTheBookWordByWord()
    {
        Classroom room;
        const QString answer = room.path(QStringLiteral("librivox_answer.mp3"));
        const QString reference = room.path(QStringLiteral("librivox_reference.txt"));
        QVERIFY(QFile::copy(QStringLiteral(VX_PROGRAM_DIR "/mp3files/librivox_answer.mp3"), answer));
        QVERIFY(QFile::copy(QStringLiteral(VX_PROGRAM_DIR "/mp3files/librivox_reference.txt"), reference));
        QVERIFY(!room.main->mnualign->isEnabled());
        room.score(room.main->cmdselect_eng, answer, reference);
        QVERIFY2(room.scoreShown() >= 40, qPrintable(room.main->lblscore->text()));
        QVERIFY(room.main->mnualign->isEnabled());

        room.main->mnualign->trigger();
        const auto* window = room.main->findChild<vx::AlignmentWindow*>();
        QVERIFY(window && window->isVisible());
        // The book's three lines, each above what the reader was heard to say there.
        const QStringList shown = window->txtalign->toPlainText().split(QChar('\n'));
        QCOMPARE(shown.size(), 6);
        QCOMPARE(shown[0], QStringLiteral("原卷：he was not an ill disposed young man"));
        QVERIFY2(shown[1].contains(QStringLiteral("young man")), qPrintable(shown[1]));
        QVERIFY2(shown[5].contains(QStringLiteral("amiable")), qPrintable(shown[5]));
        const QString screenshot = qEnvironmentVariable("VX_SCREENSHOT");
        if (!screenshot.isEmpty())
            QVERIFY(room.main->window()->grab().save(screenshot + QStringLiteral(".main.png")));
        if (!screenshot.isEmpty()) QVERIFY(const_cast<vx::AlignmentWindow*>(window)->grab().save(screenshot));
    }
};

QTEST_MAIN(TestScoringRun)
#include "test_scoringrun.moc"
