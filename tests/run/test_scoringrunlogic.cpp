// The scoring run on the selection dialog, the result channel and fakes of the main
// window and the player (runwindow.h, resultchannel.h), with the real converter and
// the real or a stand-in speech core on LibriVox recordings encoded at test time: what
// the run hands back, the caches it keeps, what it gives the core, what it says. The
// window's side of a score is test_scoringrun's. Runs in PID and network namespaces of
// its own: the run ends speech cores by name.

#include "fakerecognitiontarget.h"
#include "fakerunwindow.h"
#include "runrecordings.h"
#include "standincore.h"
#include "testfiles.h"

#include "comparetranscripts.h"
#include "expectedlines.h"
#include "inifile.h"
#include "outputrecord.h"
#include "processcontrol.h"
#include "recordingoutputs.h"
#include "resultchannel.h"
#include "runoutcome.h"
#include "scoringrun.h"
#include "selectdialog.h"
#include "transcriptlines.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

using vx::test::CoreCall;
using vx::test::librivox;
using vx::test::readBytes;
using vx::test::referenceLines;
using vx::test::shell;
using vx::test::writeBytes;

namespace {

// A program folder (also the working directory) with the speech core and the
// converter beside the program and the class's recordings in "mp3files"; the run
// on the dialog, the result channel's socket and the fakes, as the main window wires
// them; the two language buttons it is pressed by.
struct RunBench
{
    QTemporaryDir dir;
    QString folder = dir.path() + '/';
    vx::RecordingMessageSink messages;
    vx::IniFile ini{vx::IniFile::pathInFolder(dir.path(), QStringLiteral("labcfg.dll"))};
    vx::AppContext context;
    vx::test::FakeRunWindow window;
    vx::test::FakeRunPlayer player;
    vx::test::FakeRecognitionTarget target;
    vx::test::FakeTranscriptSink answer;
    QUdpSocket socket;
    vx::ResultChannel* channel = nullptr; // the socket's child
    std::unique_ptr<Tfrmselectfile> dialog;
    std::unique_ptr<vx::ScoringRun> run;
    QWidget panel;
    QPushButton* chinese = new QPushButton(QStringLiteral("中文判分(&C)"), &panel);
    QPushButton* english = new QPushButton(QStringLiteral("英文判分(&E)"), &panel);
    std::optional<vx::RunOutcome> outcome; // of the last run

    explicit RunBench(const QString& corePath = QStringLiteral(VX_PROGRAM_DIR "/nimbrelspeechcore.exe"))
    {
        vx::test::prepareProgramFolder(folder, corePath);
        context.programFolder = folder;
        context.programPath = folder + QStringLiteral("voxmira");
        context.messages = &messages;
        context.ini = &ini;
        dialog = std::make_unique<Tfrmselectfile>(context, nullptr);
        channel = new vx::ResultChannel(socket, answer, target, &socket);
        channel->setReferenceTranscript(dialog->referenceTranscript());
        [&] { QVERIFY(socket.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress)); }();
        run = std::make_unique<vx::ScoringRun>(context, window, *dialog, player, *channel, nullptr);
        for (QPushButton* button : {chinese, english}) {
            button->setCheckable(true);
            button->setProperty("tag", button == chinese ? 0 : 1);
        }
    }

    QString path(const QString& name) const { return folder + QStringLiteral("mp3files/") + name; }

    // The two LibriVox sentences of the reference as one recording (WAV or MP3).
    QString recording(const QString& name) const { return vx::test::readingRecording(path(name)); }

    QString referenceText(const QString& name) const { return vx::test::writeReferenceText(path(name)); }

    // Presses a language button and answers the dialog: OK with these paths, or Cancel.
    // Returns when the run is over, with what it found.
    void score(QPushButton* button, const QString& answerPath, const QString& reference,
               bool ignoreCache = false, bool ok = true)
    {
        Tfrmselectfile* shown = dialog.get();
        QTimer::singleShot(0, shown, [=] {
            QVERIFY(shown->isVisible());
            shown->txtmp3file->setText(answerPath);
            shown->txttextfile->setText(reference);
            shown->cbmustai->setChecked(ignoreCache);
            QTest::mouseClick(ok ? shown->cmdok : shown->Button2, Qt::LeftButton);
            if (shown->isVisible()) {
                shown->reject(); // never leave a test waiting in the dialog
                QFAIL("the dialog refused OK");
            }
        });
        button->setChecked(true); // as a click of the checkable button
        outcome = run->cmdselect_cnClick(button);
    }

    // The score the comparison gives what the run found; -1 without an outcome or a score.
    int scoreFound() const
    {
        if (!outcome) return -1;
        const vx::ScoreResult result =
            vx::comparetranscripts(outcome->reference, outcome->answer, outcome->wordMode);
        return result.hasScore ? result.score : -1;
    }

    // What the run has to say after the score: where outputs went, what damage was found.
    QString notes() const
    {
        return outcome ? vx::scoredStatusText(*outcome, {}, false, std::nullopt) : QString();
    }

    QString shownMessages() const
    {
        QStringList texts;
        for (const vx::ShownMessage& m : messages.messages)
            texts << m.text;
        return texts.join(QChar('\n'));
    }

    QStringList answerLines() const { return answer.lines(); }

    QList<CoreCall> coreCalls() const
    {
        return vx::test::coreCalls(folder + QStringLiteral("nimbrelspeechcore.exe"));
    }

    void setExpectText(bool on) { ini.writeBool("vxlab", "expecttext", on); }

    QString privateCopy(const QString& recording, const QString& name) const
    {
        return vx::RecordingOutputs(path(recording)).privateFolder() + name;
    }
};

} // namespace

class TestScoringRunLogic : public QObject
{
    Q_OBJECT

private slots:
    void referenceRecordingIsTranscribedIntoTheDialogOnceAndThenCached()
    {
        RunBench room;
        // A transcript someone left beside the answer stands when answers are heard
        // without the reference's text.
        room.setExpectText(false);
        const QString answer = room.recording(QStringLiteral("ben.mp3"));
        writeBytes(room.path(QStringLiteral("ben.txt")), referenceLines.back().toUtf8());
        const QString reference = room.recording(QStringLiteral("lesson2.mp3"));

        room.score(room.english, answer, reference);
        QVERIFY2(room.messages.messages.empty(), qPrintable(room.shownMessages()));
        const QString spoken = room.dialog->Memo1->toPlainText();
        QVERIFY2(spoken.contains(QStringLiteral("young man")), qPrintable(spoken));
        // The cached answer, and nothing the reference's core sent late.
        QCOMPARE(room.answerLines(), QStringList{referenceLines.back()});
        QCOMPARE(room.outcome->answer, room.answerLines());
        QVERIFY(QString::fromUtf8(readBytes(room.path(QStringLiteral("lesson2.txt"))))
                    .contains(QStringLiteral("young man")));
        const QByteArray batch = readBytes(room.folder + QStringLiteral("runvoxmira.bat"));
        QVERIFY(batch.contains("/runid:6 /key:"));
        QVERIFY(batch.contains("lesson2.wav"));
        QVERIFY(!batch.contains('\n'));
        QVERIFY(room.scoreFound() > 0);
        QCOMPARE(room.outcome->reference, vx::linesOf(*room.dialog->Memo1));

        // With its transcript cached, the reference needs neither converter nor core.
        QFile::remove(room.path(QStringLiteral("lesson2.wav")));
        QFile::remove(room.folder + QStringLiteral("runvoxmira.bat"));
        room.score(room.english, answer, reference);
        QVERIFY(!QFileInfo::exists(room.path(QStringLiteral("lesson2.wav"))));
        QVERIFY(!QFileInfo::exists(room.folder + QStringLiteral("runvoxmira.bat")));
        QCOMPARE(room.dialog->Memo1->toPlainText(), spoken);
    }

    // A WAV answer is read by the core as it is; the run hands back what the window
    // scores: both transcripts, the button's mode and label, the recordings.
    void wavAnswerWithUpperCaseExtensionIsNotConverted()
    {
        RunBench room;
        const QString answer = room.recording(QStringLiteral("clara.WAV"));
        room.score(room.english, answer, room.referenceText(QStringLiteral("lesson3.txt")));
        QVERIFY2(room.messages.messages.empty(), qPrintable(room.shownMessages()));
        QVERIFY(!QFileInfo::exists(room.path(QStringLiteral("clara.wav"))));
        QVERIFY(QString::fromUtf8(readBytes(room.path(QStringLiteral("clara.txt"))))
                    .contains(QStringLiteral("young man")));

        QVERIFY(room.outcome);
        const vx::RunOutcome& found = *room.outcome;
        QCOMPARE(found.reference, referenceLines); // the text file's lines
        QCOMPARE(found.answer, room.answerLines());
        QVERIFY(found.answer.join(' ').contains(QStringLiteral("young man")));
        QVERIFY(found.wordMode);
        QCOMPARE(found.mode, QStringLiteral("英文"));
        QCOMPARE(found.recordings.recordLabel, QStringLiteral("英文判分(&E)"));
        QCOMPARE(found.recordings.languageCode, QStringLiteral("en-US"));
        QCOMPARE(found.recordings.answerRecording, answer);
        QVERIFY(found.recordings.referenceRecording.isEmpty()); // a text reference
        QVERIFY(found.recordings.answerWords && !found.recordings.answerWords->isEmpty());
        QVERIFY(!found.cutShort && found.outputsElsewhere.isEmpty() && found.damage.isEmpty());
        // The window around it: the player shown with both, the tools back, the busy
        // indicator stopped, the score panel told each step.
        QCOMPARE(room.player.shown,
                 (QList<std::pair<QString, QString>>{{answer, room.path(QStringLiteral("lesson3.txt"))}}));
        QVERIFY(room.window.toolsEnabled && !room.window.busy && room.window.examAreaShown);
        QCOMPARE(room.window.scoreCleared, 1);
        QCOMPARE(room.window.scoreShown, (QStringList{QStringLiteral("\r\n口语\r\n分析中..."),
                                                      QStringLiteral("\r\n得分\r\n统计中..."),
                                                      QStringLiteral("\r\n口语\r\n分析中...")}));
        QCOMPARE(room.window.busySteps, QStringList{QStringLiteral("识别答卷")});
    }

    // A reference that is missing or empty is named as such; nothing is converted and
    // the answer is not transcribed for nothing. "Lesson.TXT" is a text reference.
    void missingOrEmptyReferenceIsSaidSo_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("says"); // empty: the run scores
        QTest::newRow("no reference") << QString() << QStringLiteral("没有选择标准答卷");
        QTest::newRow("missing recording")
            << QStringLiteral("gone.mp3") << QStringLiteral("gone.mp3”无法使用：文件不存在");
        QTest::newRow("missing text")
            << QStringLiteral("gone.txt") << QStringLiteral("gone.txt”无法使用：文件不存在");
        QTest::newRow("empty text") << QStringLiteral("empty.txt") << QStringLiteral("empty.txt”是空的");
        QTest::newRow("text, upper-case extension") << QStringLiteral("Lesson.TXT") << QString();
    }

    void missingOrEmptyReferenceIsSaidSo()
    {
        QFETCH(QString, reference);
        QFETCH(QString, says);
        RunBench room;
        writeBytes(room.path(QStringLiteral("empty.txt")), {});
        writeBytes(room.path(QStringLiteral("Lesson.TXT")), "he was not an ill disposed young man\r\n");
        const QString answer = room.path(QStringLiteral("fay.mp3"));
        writeBytes(answer, "not decodable, never converted");
        // Its transcript, cached by an earlier run against the text reference.
        writeBytes(room.path(QStringLiteral("fay.txt")), "he was not\r\n");
        const vx::ExpectedLines lesson(QStringList{QStringLiteral("he was not an ill disposed young man")});
        QVERIFY(vx::writeOutputRecord(
            room.path(QStringLiteral("fay.txt")),
            {QStringLiteral("fay.mp3"), -1, {}, 0, QStringLiteral("en-US"), lesson.digest()}));
        room.score(room.english, answer, reference.isEmpty() ? reference : room.path(reference));

        QVERIFY(!QFileInfo::exists(room.path(QStringLiteral("gone.wav"))));
        QVERIFY(!QFileInfo::exists(room.path(QStringLiteral("Lesson.wav"))));
        QVERIFY(room.window.toolsEnabled);
        if (says.isEmpty()) {
            QVERIFY2(room.messages.messages.empty(), qPrintable(room.shownMessages()));
            QCOMPARE(room.dialog->Memo1->toPlainText(),
                     QStringLiteral("he was not an ill disposed young man"));
            QVERIFY2(room.scoreFound() > 0, qPrintable(room.outcome->answer.join('|')));
            return;
        }
        QCOMPARE(room.messages.messages.size(), size_t(1));
        QVERIFY2(room.shownMessages().contains(says), qPrintable(room.shownMessages()));
        QCOMPARE(room.window.score, QStringLiteral("标准正确率无结果。"));
        QCOMPARE(room.window.status, QStringLiteral("口语分析未完成：没有可用的标准答卷。"));
        QVERIFY(room.window.failureHeld);
        QVERIFY(!room.outcome); // nothing to score or record
    }

    // A failed transcription is reported, kept on the status line against what arrives
    // later, and leaves nothing to score or record.
    void failedTranscriptionIsReportedAndRecordsNothing_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<QString>("says");
        QTest::newRow("no Chinese model") << 0 << false << QStringLiteral("speechcore.ini");
        QTest::newRow("not a recording") << 1 << true << QStringLiteral("mp3towav.exe");
    }

    void failedTranscriptionIsReportedAndRecordsNothing()
    {
        QFETCH(int, language);
        QFETCH(bool, broken);
        QFETCH(QString, says);
        RunBench room;
        QString answer = room.path(QStringLiteral("emil.mp3"));
        if (broken)
            writeBytes(answer, QByteArray(20000, '\x5a'));
        else
            answer = room.recording(QStringLiteral("emil.mp3"));
        QPushButton* buttons[] = {room.chinese, room.english};
        room.score(buttons[language], answer, room.referenceText(QStringLiteral("lesson5.txt")));

        QCOMPARE(room.messages.messages.size(), size_t(1));
        const QString text = room.messages.messages.front().text;
        QVERIFY2(text.contains(answer) && text.contains(says), qPrintable(text));
        QVERIFY(text.contains(language == 0 ? QStringLiteral("zh-CN") : QStringLiteral("en-US")));
        QVERIFY(!QFileInfo::exists(room.path(QStringLiteral("emil.txt"))));
        QVERIFY(!room.outcome);
        QCOMPARE(room.window.score, QStringLiteral("标准正确率无结果。"));
        QCOMPARE(room.window.status, QStringLiteral("口语分析未完成：录音未能识别。"));
        QVERIFY(room.window.failureHeld);
        QVERIFY(room.window.toolsEnabled);
        QVERIFY(!room.window.busy);
    }

    // A language the core has no model for is said at the press, before the dialog; a
    // run that would need recognition then plays nothing and starts no program, while
    // one with the answer's transcript kept beside it scores as ever.
    void aLanguageWithoutAModelIsSaidAtThePressAndNothingPlays()
    {
        RunBench room;
        room.setExpectText(false); // so a transcript left beside the answer stands
        const QString answer = room.recording(QStringLiteral("emil.mp3"));
        const QString reference = room.referenceText(QStringLiteral("lesson.txt"));
        room.score(room.chinese, answer, reference);
        QVERIFY(!room.outcome);
        QVERIFY(!room.window.statusShown.isEmpty());
        const QString atPress = room.window.statusShown.constFirst();
        QVERIFY2(atPress.contains(QStringLiteral("zh-CN")) &&
                     atPress.contains(QStringLiteral("speechcore.ini")),
                 qPrintable(atPress));
        QVERIFY(room.player.shown.isEmpty());
        QVERIFY(room.coreCalls().isEmpty());
        QVERIFY(!QFileInfo::exists(room.path(QStringLiteral("emil.wav"))));
        QCOMPARE(room.messages.messages.size(), size_t(1));
        QVERIFY2(room.shownMessages().contains(answer), qPrintable(room.shownMessages()));
        QCOMPARE(room.window.status, QStringLiteral("口语分析未完成：录音未能识别。"));

        // English has Debian's model: nothing is said at its press.
        QCOMPARE(room.run->missingModel(*vx::runLanguage(1)), QString());

        QVERIFY(writeBytes(room.path(QStringLiteral("emil.txt")), QStringLiteral("我们读书").toUtf8()));
        room.score(room.chinese, answer, reference);
        QVERIFY(room.outcome);
        QCOMPARE(room.outcome->answer.constFirst(), QStringLiteral("我们读书"));
        QCOMPARE(room.player.shown.size(), 1);
        QVERIFY(room.coreCalls().isEmpty());
    }

    // A teacher's vxscore job beside the window keeps its speech core: the run ends and
    // waits only for the cores that report to the window.
    void aClassJobBesideTheRunKeepsItsCore()
    {
        RunBench room;
        const QString answer = room.recording(QStringLiteral("ida.wav"));
        QTemporaryDir classFolder;
        const QString pupil = classFolder.filePath(QStringLiteral("pupil.wav"));
        QVERIFY(QFile::copy(answer, pupil));
        QVERIFY(writeBytes(classFolder.filePath(QStringLiteral("lesson.txt")),
                           referenceLines.join('\n').toUtf8()));
        QProcess job;
        job.start(QStringLiteral(VX_PROGRAM_DIR "/vxscore"),
                  {QStringLiteral("--lang"), QStringLiteral("en"),
                   classFolder.filePath(QStringLiteral("lesson.txt")), pupil});
        QTRY_VERIFY_WITH_TIMEOUT(!vx::findProcesses(QStringLiteral("nimbrelspeechcore.exe")).empty(), 20000);

        room.score(room.english, answer, room.referenceText(QStringLiteral("lesson9.txt")));
        QVERIFY2(room.messages.messages.empty(), qPrintable(room.shownMessages()));
        QVERIFY2(room.scoreFound() >= 40, qPrintable(room.outcome->answer.join('|')));
        QVERIFY(job.state() == QProcess::NotRunning || job.waitForFinished(120000));
        QCOMPARE(job.exitStatus(), QProcess::NormalExit);
        QVERIFY2(job.exitCode() == 0, job.readAllStandardError().constData());
        QVERIFY(QString::fromUtf8(readBytes(classFolder.filePath(QStringLiteral("pupil.txt"))))
                    .contains(QStringLiteral("young man")));
    }

    // The answer's core hears the reference's lines; the reference's core hears none;
    // both say when each word was said, and the run keeps that with each transcript.
    // With "expecttext" off the command line is the one without the newer switches.
    void answerIsRecognisedAgainstTheReferenceAndItsCacheRemembersWhich()
    {
        RunBench room(QStringLiteral(VX_ECHO_CORE));
        const vx::ScoringRun& run = *room.run;
        const QString answer = room.recording(QStringLiteral("anna.mp3"));
        const QString reference = room.recording(QStringLiteral("lesson.mp3"));
        room.score(room.english, answer, reference);
        QVERIFY2(room.messages.messages.empty(), qPrintable(room.shownMessages()));
        QList<CoreCall> calls = room.coreCalls();
        QCOMPARE(calls.size(), 2);
        const QString port = QStringLiteral("/port:%1").arg(room.channel->port());
        const QString referenceWav = room.path(QStringLiteral("lesson.wav"));
        const QString answerWav = room.path(QStringLiteral("anna.wav"));
        const QStringList plainSwitches = {"/runid:6",    "/key:", "/region:", "/filename:" + referenceWav,
                                           "/lang:en-US", port};
        QCOMPARE(calls[0].arguments.mid(0, 6), plainSwitches);
        QCOMPARE(calls[0].arguments.size(), 7);
        QVERIFY(calls[0].arguments[6].startsWith(QStringLiteral("/words:")));
        const QByteArray batch = readBytes(room.folder + QStringLiteral("runvoxmira.bat"));
        QVERIFY(!batch.contains("/expect") && batch.contains("/words:"));
        // The reference transcript as the run holds it is the answer's expected text,
        // in a file that is gone once the core has ended; the word record's as well.
        QCOMPARE(
            calls[1].arguments.mid(0, 6),
            (QStringList{"/runid:6", "/key:", "/region:", "/filename:" + answerWav, "/lang:en-US", port}));
        QCOMPARE(calls[1].arguments.size(), 8);
        QCOMPARE(calls[1].expected, "plain recognition|heard " + referenceWav + '|');
        QCOMPARE(calls[1].arguments[6], "/expect:" + calls[1].value(QStringLiteral("/expect:")));
        QCOMPARE(calls[1].arguments[7], "/words:" + calls[1].value(QStringLiteral("/words:")));
        for (const CoreCall& call : calls) {
            QVERIFY(!QFileInfo::exists(call.value(QStringLiteral("/expect:"))));
            QVERIFY(!QFileInfo::exists(QFileInfo(call.value(QStringLiteral("/words:"))).path()));
        }
        QCOMPARE(room.answerLines().front(), QStringLiteral("plain recognition"));
        const vx::ExpectedLines expected(vx::linesOf(*room.dialog->Memo1));
        QCOMPARE(vx::readOutputRecord(room.path(QStringLiteral("anna.txt")))->expected, expected.digest());
        QCOMPARE(vx::readOutputRecord(room.path(QStringLiteral("lesson.txt")))->expected, QByteArray());
        // Each word the stand-in heard, the n-th at n seconds.
        auto starts = [](const std::optional<vx::WordTimes>& words) {
            QStringList said;
            for (const vx::WordTime& word : words.value_or(vx::WordTimes()))
                said << QStringLiteral("%1@%2").arg(word.word).arg(word.startMs);
            return said;
        };
        const QStringList referenceSaid = {"plain@0", "recognition@1000", "heard@2000",
                                           referenceWav + "@3000"};
        QCOMPARE(starts(run.referenceWordTimes()), referenceSaid);
        QCOMPARE(starts(run.answerWordTimes()).mid(0, 2), (QStringList{"plain@0", "recognition@1000"}));
        QVERIFY(QFileInfo::exists(room.path(QStringLiteral("lesson.words.tsv"))));
        QVERIFY(QFileInfo::exists(room.path(QStringLiteral("anna.words.tsv"))));

        // The same reference: the cached transcripts stand, with their times.
        const std::optional<vx::WordTimes> answerSaid = run.answerWordTimes();
        room.score(room.english, answer, reference);
        QCOMPARE(room.coreCalls().size(), 2);
        QCOMPARE(starts(run.referenceWordTimes()), referenceSaid);
        QCOMPARE(run.answerWordTimes(), answerSaid);
        // A reference transcript the teacher changed in the dialog has no times.
        QTimer::singleShot(0, room.dialog.get(),
                           [&] { room.dialog->Memo1->appendPlainText(QStringLiteral("one more line")); });
        room.score(room.english, answer, reference);
        QCOMPARE(room.coreCalls().size(), 3);
        QVERIFY(!run.referenceWordTimes());
        QVERIFY(run.answerWordTimes());
        // Another reference, a text: the answer's cache does not stand for it, and the
        // text has no times.
        const QString text = room.referenceText(QStringLiteral("lesson2.txt"));
        room.score(room.english, answer, text);
        calls = room.coreCalls();
        QCOMPARE(calls.size(), 4);
        QCOMPARE(calls[3].expected, referenceLines.join('|') + '|');
        QCOMPARE(room.answerLines().front(), referenceLines.front());
        QVERIFY(!run.referenceWordTimes());
        QCOMPARE(starts(run.answerWordTimes()).mid(0, 2), (QStringList{"he@0", "was@1000"}));

        // Turned off, the answer is heard plainly, by the command line without the
        // newer switches, and has no times.
        room.setExpectText(false);
        room.score(room.english, answer, text);
        calls = room.coreCalls();
        QCOMPARE(calls.size(), 5);
        QCOMPARE(calls[4].arguments, (QStringList{"/runid:6", "/key:", "/region:", "/filename:" + answerWav,
                                                  "/lang:en-US", port}));
        QCOMPARE(calls[4].expected, QStringLiteral("-"));
        QCOMPARE(vx::readOutputRecord(room.path(QStringLiteral("anna.txt")))->expected, QByteArray());
        QVERIFY(!run.answerWordTimes());
        QVERIFY(room.outcome && !room.outcome->recordings.answerWords);
    }

    // "anna.mp3" beside an unrelated recording "anna.wav" and a transcript someone else
    // left as "anna.txt": neither is replaced, and each recording gets its own transcript.
    void filesBesideTheRecordingsAreNeverReplaced()
    {
        RunBench room(QStringLiteral(VX_ECHO_CORE));
        const QString answer = room.recording(QStringLiteral("anna.mp3"));
        const QString other = room.path(QStringLiteral("anna.wav"));
        QVERIFY(QFile::copy(librivox + QStringLiteral("0890.wav"), other));
        const QString older = room.path(QStringLiteral("anna.txt"));
        QVERIFY(writeBytes(older, "he was not an ill disposed young man\r\n"));
        const QByteArray otherBytes = readBytes(other);
        const QString reference = room.referenceText(QStringLiteral("lesson.txt"));

        // Recognised without an expected text, the older transcript is used as it is.
        room.setExpectText(false);
        room.score(room.english, answer, reference);
        QCOMPARE(room.coreCalls().size(), 0);
        QCOMPARE(room.scoreFound(), 50);

        // Against the reference it does not stand, and it stays.
        room.setExpectText(true);
        room.score(room.english, answer, reference);
        QVERIFY2(room.messages.messages.empty(), qPrintable(room.shownMessages()));
        QCOMPARE(room.coreCalls().size(), 1);
        const QString copy = room.privateCopy(QStringLiteral("anna.mp3"), QStringLiteral("anna.wav"));
        QCOMPARE(room.answerLines().at(1), "heard " + copy);
        QCOMPARE(readBytes(older), QByteArray("he was not an ill disposed young man\r\n"));
        QCOMPARE(readBytes(other), otherBytes);
        const QString note = room.notes();
        QVERIFY2(note.endsWith(
                     "；保留了录音旁原有的文件 anna.wav、anna.txt；Voxmira 的识别结果和 WAV 副本存放在 " +
                     room.folder + "cache/voxmira/"),
                 qPrintable(note));

        // The other recording is heard from its own sound, its transcript kept apart.
        room.score(room.english, other, reference);
        QCOMPARE(room.coreCalls().size(), 2);
        QCOMPARE(room.answerLines().at(1), "heard " + other);
        QCOMPARE(readBytes(older), QByteArray("he was not an ill disposed young man\r\n"));
        QVERIFY(QFileInfo::exists(room.privateCopy(QStringLiteral("anna.wav"), QStringLiteral("anna.txt"))));

        // Both transcripts stand from where they were kept.
        room.score(room.english, answer, reference);
        QCOMPARE(room.coreCalls().size(), 2);
        QCOMPARE(room.answerLines().at(1), "heard " + copy);
    }

    // With the cache ignored, a reference recording beside the teacher's text of the same
    // name ("english_reference.mp3" and ".txt", as the demo once had) is transcribed
    // again into the private place; the teacher's text stays, and stands again next time.
    void ignoringTheCacheKeepsTheTeachersTextBesideTheReferenceRecording()
    {
        RunBench room(QStringLiteral(VX_ECHO_CORE));
        const QString answer = room.recording(QStringLiteral("anna.mp3"));
        const QString reference = room.recording(QStringLiteral("english_reference.mp3"));
        const QString teachers = room.path(QStringLiteral("english_reference.txt"));
        QVERIFY(writeBytes(teachers, "I like to read books in the library.\r\n"));

        room.score(room.english, answer, reference, true);
        QVERIFY2(room.messages.messages.empty(), qPrintable(room.shownMessages()));
        QList<CoreCall> calls = room.coreCalls();
        QCOMPARE(calls.size(), 2);
        const QString referenceWav = room.path(QStringLiteral("english_reference.wav"));
        QCOMPARE(calls[0].value(QStringLiteral("/filename:")), referenceWav);
        QCOMPARE(calls[1].expected, "plain recognition|heard " + referenceWav + '|');
        QCOMPARE(readBytes(teachers), QByteArray("I like to read books in the library.\r\n"));
        const QString kept = room.privateCopy(QStringLiteral("english_reference.mp3"),
                                              QStringLiteral("english_reference.txt"));
        QVERIFY(readBytes(kept).contains("heard " + referenceWav.toUtf8()));
        QVERIFY2(room.notes().contains(QStringLiteral("保留了录音旁原有的文件 english_reference.txt")),
                 qPrintable(room.notes()));

        room.score(room.english, answer, reference);
        calls = room.coreCalls();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[2].expected, QStringLiteral("I like to read books in the library.|"));
    }

    // A cache made by the window stands for vxscore and one made by vxscore for the
    // window: both hear the same reference as the same expected text.
    void windowAndVxscoreShareTheirCaches()
    {
        RunBench room(QStringLiteral(VX_ECHO_CORE));
        const QString vxscore = room.folder + QStringLiteral("vxscore");
        QVERIFY(QFile::copy(QStringLiteral(VX_PROGRAM_DIR "/vxscore"), vxscore));
        QVERIFY(QFile::setPermissions(vxscore, QFile::ReadOwner | QFile::ExeOwner));
        const QString reference = room.path(QStringLiteral("lesson.txt"));
        QVERIFY(writeBytes(reference, referenceLines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n\r\n"));
        const QString anna = room.recording(QStringLiteral("anna.mp3"));
        const QString ben = room.recording(QStringLiteral("ben.wav"));

        room.score(room.english, anna, reference);
        QCOMPARE(room.coreCalls().size(), 1);
        QProcess tool;
        tool.start(vxscore, {QStringLiteral("--lang"), QStringLiteral("en"), reference, anna, ben});
        QVERIFY(tool.waitForFinished(60000));
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
                 tool.readAllStandardError().constData());
        const QList<CoreCall> calls = room.coreCalls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1].value(QStringLiteral("/filename:")), ben);
        QCOMPARE(calls[1].expected, calls[0].expected);

        room.score(room.english, ben, reference);
        QCOMPARE(room.coreCalls().size(), 2);
        QCOMPARE(room.answerLines().at(1), "heard " + ben);
    }

    // Cancel leaves the last run's button pressed, writes no configuration and leaves
    // the score panel as it was.
    void cancelRestoresTheButtonOfTheLastRunAndWritesNothing()
    {
        RunBench room;
        room.score(room.english, {}, {}, false, false);
        QVERIFY(!room.outcome);
        QVERIFY(!room.chinese->isChecked() && !room.english->isChecked());
        QCOMPARE(room.window.buttonsChecked, (std::array<bool, 3>{}));

        room.dialog->tag = 1; // the last run that passed OK was Chinese
        room.score(room.english, room.path(QStringLiteral("x.mp3")), {}, false, false);
        QVERIFY(room.window.buttonsChecked[0]);
        QVERIFY(!room.english->isChecked());
        QVERIFY(!QFileInfo::exists(room.folder + QStringLiteral("labcfg.dll")));
        QVERIFY(room.window.toolsEnabled);
        QVERIFY(room.window.scoreShown.isEmpty() && room.window.scoreCleared == 0);
        QVERIFY(room.player.shown.isEmpty());
    }
};

QTEST_MAIN(TestScoringRunLogic)
#include "test_scoringrunlogic.moc"
