#include "scoringrun.h"

#include "expectedtext.h"
#include "player/levelenvelope.h"
#include "player/playerwindow.h"
#include "recordingfiles.h"
#include "selectdialog.h"
#include "shell/mainwindow.h"
#include "speechcorelaunch.h"
#include "transcriptionfailure.h"
#include "transcriptlines.h"
#include "widgets/busyindicator.h"
#include "widgets/clickablelabel.h"

#include "inifile.h"
#include "processcontrol.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QUdpSocket>

#include <thread>

namespace vx {
namespace {

const QString section = QStringLiteral("vxlab");
const QString analysingText = QStringLiteral("\r\n口语\r\n分析中...");
const QString countingText = QStringLiteral("\r\n得分\r\n统计中...");
const QString noResultText = QStringLiteral("标准正确率无结果。");

// One pass of a wait that keeps the windows alive: every pending event is handled,
// and the pass lasts about `ms` unless the application is asked to quit.
void handleEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One pass of the converter's wait: the windows paint and the busy indicator moves,
// but the user's input and the datagrams wait, as they do for a blocking start.
void paintFor(int ms)
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The first 100 UTF-16 code units of the text without its line breaks, not ending
// in half a surrogate pair.
QString noteText(QString text)
{
    text.remove(QChar('\r'));
    text.remove(QChar('\n'));
    QString note = text.left(100);
    if (!note.isEmpty() && note.back().isHighSurrogate()) note.chop(1);
    return note;
}

// The status line held after a program of the run failed: ended from outside, or the
// recording could not be read.
QString failureStatus(int exitCode)
{
    return endedFromOutside(exitCode) ? QStringLiteral("口语分析未完成：识别程序被外部结束。")
                                      : QStringLiteral("口语分析未完成：录音未能识别。");
}

} // namespace

ScoringRun::ScoringRun(AppContext& context, QObject* parent) : QObject(parent), context_(context) {}

bool ScoringRun::closing() const
{
    return context_.frmmainai->isClosing();
}

void ScoringRun::cmdselect_cnClick(QPushButton* sender)
{
    const std::optional<RunLanguage> language = runLanguage(sender->property("tag").toInt());
    if (!language) return;
    if (!prepareAndShowDialog(sender, *language)) {
        restoreButtonsAfterCancel(sender);
        return;
    }
    Tfrmmainai& main = *context_.frmmainai;
    main.Paneltool->setEnabled(false);
    const auto enableTools = qScopeGuard([&main] {
        main.busyIndicator->stop();
        main.Paneltool->setEnabled(true);
    });
    // A configuration file that cannot be written ends the run with the general error
    // display; the tool panel comes back all the same.
    guarded(*context_.messages, &main, applicationTitle(), [&] { run(sender, *language); });
}

bool ScoringRun::prepareAndShowDialog(QPushButton* sender, const RunLanguage& language)
{
    Tfrmselectfile& dialog = *context_.frmselectfile;
    const IniFile& ini = context_.frmcutplayer->ini;
    dialog.comblang->setCurrentIndex(language.index);
    dialog.txttextfile->setText(ini.readString(section, language.referenceKey(), {}));
    dialog.txtmp3file->setText(ini.readString(section, language.answerKey(), {}));
    dialog.cmdopentextClick(false);
    context_.frmmainai->Panelexam->setVisible(true);
    if (const QScreen* screen = sender->screen(); screen && screen->geometry().width() < dialog.width())
        dialog.resize(screen->geometry().width() - 100, dialog.height());
    return dialog.exec() == QDialog::Accepted;
}

void ScoringRun::restoreButtonsAfterCancel(QPushButton* sender)
{
    Tfrmmainai& main = *context_.frmmainai;
    sender->setChecked(false);
    QPushButton* const buttons[] = {main.cmdselect_cn, main.cmdselect_eng, main.cmdselect_de};
    const int last = context_.frmselectfile->tag;
    if (last >= 1 && last <= 3) buttons[last - 1]->setChecked(true);
}

void ScoringRun::run(QPushButton* sender, const RunLanguage& language)
{
    displaced_.clear();
    prepare(sender, language);
    if (closing() || !obtainReferenceTranscript(language) || closing()) return;
    if (!obtainAnswerTranscript(language) || closing()) return;
    scoreAndRecord(sender, language);
    // Once per run, after what the score says: where outputs went that could not go
    // beside their recordings.
    if (!displaced_.isEmpty()) {
        QLabel& status = *context_.frmmainai->lblinfo;
        status.setText(status.text() + QStringLiteral("；") + displacedOutputsNote(displaced_, true));
    }
}

void ScoringRun::prepare(QPushButton* sender, const RunLanguage& language)
{
    Tfrmmainai& main = *context_.frmmainai;
    Tfrmselectfile& dialog = *context_.frmselectfile;
    Tfrmcutplayer& player = *context_.frmcutplayer;

    main.modestr = sender->text().left(2);
    dialog.tag = language.index + 1;
    main.lblinfoHeld = false;
    killexe(main.corefilename, main.ownCores());
    main.Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    main.Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    main.setPanelbottomHeight(main.height() / 5);
    player.ini.writeString(section, language.referenceKey(), dialog.txttextfile->text());
    player.ini.writeString(section, language.answerKey(), dialog.txtmp3file->text());
    // A reference path typed by hand has not been loaded yet.
    if (dialog.txttextfile->text() != dialog.loadedReferencePath()) dialog.cmdopentextClick(false);
    main.lblscore->setText(analysingText);
    main.lblinfo->setText(QStringLiteral("口语分析中，请稍候..."));

    main.cmdshowcutClick();
    player.requestedFile = dialog.txtmp3file->text();
    player.cmdopenClick(Tfrmcutplayer::Sender::None);
    player.cmdteacherHelpKeyword = dialog.txttextfile->text();
    player.cmdteacher->setChecked(true);
    player.cmdteacherClick(false);
    player.cmdmoreClick();
    main.AIst = false;
}

bool ScoringRun::obtainReferenceTranscript(const RunLanguage& language)
{
    Tfrmmainai& main = *context_.frmmainai;
    Tfrmselectfile& dialog = *context_.frmselectfile;
    const QString reference = dialog.txttextfile->text();
    if (!dialog.referenceIsEmpty() && !dialog.cbmustai->isChecked()) return true;
    // A text without a line, or a reference that is not there, leaves nothing to score against.
    const bool text = isTextReference(reference);
    if (text && !dialog.referenceIsEmpty()) return true;
    const InputProblem problem = text ? dialog.referenceProblem() : inputFileKind(reference);
    if (text || problem != InputProblem::None) {
        reportFailure(referenceProblemText(reference, problem),
                      QStringLiteral("口语分析未完成：没有可用的标准答卷。"));
        return false;
    }

    dialog.Memo1->clear();
    main.AIst = true;
    const auto answerAgain = qScopeGuard([&main] { main.AIst = false; });
    const RecordingOutputs outputs(reference);
    const double seconds = context_.frmcutplayer->teacherEnvelope.size() / double(kWindowsPerSecond);
    const QString wav = wavCopy(outputs, reference, language, QStringLiteral("转换原稿录音"), seconds);
    if (wav.isEmpty()) return false;

    // The reference is recognised without an expected text.
    const SpeechServiceAccess access{main.SubscriptionKey, main.SubscriptionArea};
    const FileTranscription job{
        .wavPath = wav, .languageCode = language.code, .port = main.IdUDPServer1->localPort()};
    main.lblscore->setText(analysingText);
    const QString folder = context_.programFolder;
    writeRunBatch(context_.writable(), main.corefilename, access, job,
                  main.answerFile.lastReadEncoding().value_or(TextEncoding::Utf8));
    main.Memo1->clear();
    const pid_t core = startFileTranscription(
        speechCoreCommandLine(folder + main.corefilename, fileTranscriptionSwitches(access, job)),
        main.mnudebug->isChecked(), folder);
    const Outcome outcome = waitForCore(core, reference, wav, language, QStringLiteral("识别原稿"));
    main.handlePendingDatagrams(); // what the core sent last still belongs to the reference
    if (outcome.failed) return false;
    // A transcript cut short by the time limit is used but not kept as the cache.
    if (!outcome.timedOut)
        saveTranscript(outputs, dialog.referenceFile, linesOf(*dialog.Memo1), {language.code, {}});
    return true;
}

bool ScoringRun::obtainAnswerTranscript(const RunLanguage& language)
{
    Tfrmmainai& main = *context_.frmmainai;
    Tfrmselectfile& dialog = *context_.frmselectfile;
    const QString answer = dialog.txtmp3file->text();
    main.lblscore->setText(countingText);

    const ExpectedText expected =
        context_.frmcutplayer->ini.readBool(section, QStringLiteral("expecttext"), true)
            ? ExpectedText(linesOf(*dialog.Memo1))
            : ExpectedText();
    const RecordingOutputs outputs(answer);
    // The first cache made as this run would make it that holds text. One that is there
    // but cannot be used counts as none, and the teacher is told.
    std::optional<QStringList> cached;
    for (const QString& cache : outputs.usableTranscripts({language.code, expected.digest()})) {
        InputProblem cacheProblem = InputProblem::None;
        cached = main.answerFile.read(cache, &cacheProblem);
        if (cacheProblem != InputProblem::None && cacheProblem != InputProblem::Missing &&
            !dialog.cbmustai->isChecked())
            context_.showMessage(&main, unusableCacheText(cache, cacheProblem), applicationTitle(),
                                 MessageIcon::Warning);
        if (cached && hasTranscriptText(*cached)) break;
    }
    if (cached) setLines(*main.Memo1, *cached);
    if (!dialog.cbmustai->isChecked() && cached && hasTranscriptText(*cached)) {
        PDelay(3000);
        return true;
    }

    const QString wav = wavCopy(outputs, answer, language, QStringLiteral("转换答卷录音"),
                                context_.frmcutplayer->recording.seconds);
    if (wav.isEmpty()) return false;
    const SpeechServiceAccess access{main.SubscriptionKey, main.SubscriptionArea};
    const ExpectedTextFile expectedFile(expected); // removed when the run has the transcript
    const FileTranscription job{wav, language.code, main.IdUDPServer1->localPort(), expectedFile.path()};
    main.Memo1->clear();
    main.lblscore->setText(analysingText);
    killexe(main.corefilename, main.ownCores());
    const QString folder = context_.programFolder;
    const pid_t core = startFileTranscription(
        speechCoreCommandLine(folder + main.corefilename, fileTranscriptionSwitches(access, job)),
        main.mnudebug->isChecked(), folder);
    const Outcome outcome = waitForCore(core, answer, wav, language, QStringLiteral("识别答卷"));
    if (outcome.failed) return false;
    PDelay(500);
    main.handlePendingDatagrams();
    // An expected text that could not be handed over was not recognised against.
    const QByteArray against = job.expectedTextPath.isEmpty() ? QByteArray() : expected.digest();
    if (!outcome.timedOut)
        saveTranscript(outputs, main.answerFile, linesOf(*main.Memo1), {language.code, against});
    return true;
}

QString ScoringRun::wavCopy(const RecordingOutputs& outputs, const QString& recording,
                            const RunLanguage& language, const QString& what, double seconds)
{
    if (isWavPath(recording)) return recording;
    const OutputPlace copy = outputs.placeWavCopy();
    if (copy.path.isEmpty()) {
        reportFailure(noPlaceForOutputText(recording));
        return {};
    }
    if (!copy.displaced.isEmpty()) displaced_ << copy.displaced;
    if (!convert(recording, copy.path, language, what, seconds)) {
        RecordingOutputs::release(copy);
        return {};
    }
    outputs.recordWavCopy(copy);
    return copy.path;
}

void ScoringRun::saveTranscript(const RecordingOutputs& outputs, TranscriptFile& file,
                                const QStringList& lines, const Recognition& recognition)
{
    const OutputPlace cache = outputs.placeTranscript();
    if (!cache.displaced.isEmpty()) displaced_ << cache.displaced;
    if (cache.path.isEmpty() || !file.write(cache.path, lines) ||
        !outputs.recordTranscript(cache, recognition))
        RecordingOutputs::release(cache);
}

void ScoringRun::scoreAndRecord(QPushButton* sender, const RunLanguage& language)
{
    Tfrmmainai& main = *context_.frmmainai;
    const bool logged =
        main.processword(linesOf(*context_.frmselectfile->Memo1), linesOf(*main.Memo1), language.wordMode);
    const QString text = main.Memo1->toPlainText();
    if (!hasTranscriptText({text})) return;
    const QString problem =
        main.uploadRecord(QStringLiteral("VoxMira"),
                          sender->text() + QStringLiteral(": ") + noteText(text) + QStringLiteral("..."));
    // " (已记录)" only for a line in the score log; a record service that did not take
    // the record is said here rather than in a box, as the score stands.
    QString status = main.lblinfo->text();
    if (logged) status += QStringLiteral(" (已记录)");
    if (!problem.isEmpty()) status += QStringLiteral("；记录服务没有收到这次的记录：") + problem;
    main.lblinfo->setText(status);
}

bool ScoringRun::convert(const QString& source, const QString& wav, const RunLanguage& language,
                         const QString& what, double seconds)
{
    Tfrmmainai& main = *context_.frmmainai;
    const pid_t converter =
        startProgram(converterCommandLine(source, wav), ShowMode::Shown, context_.programFolder);
    if (converter < 0) {
        reportFailure(transcriptionFailureText(TranscriptionStep::Conversion, -1, source, language));
        return false;
    }
    main.busyIndicator->start(what, seconds);
    const ProgramEnd end = waitForProgram(
        converter, limits.converterLimit(QFileInfo(source).size()),
        [converter] { return startedProgramRunning(converter); }, [] { paintFor(10); });
    main.busyIndicator->stop();
    if (closing()) return false;
    if (end.timedOut) {
        reportFailure(conversionTimeoutText(source, language));
        return false;
    }
    if (const int status = end.exitCode.value_or(-1); status != 0) {
        reportFailure(transcriptionFailureText(TranscriptionStep::Conversion, status, source, language),
                      failureStatus(status));
        return false;
    }
    return true;
}

ScoringRun::Outcome ScoringRun::waitForCore(pid_t pid, const QString& recording, const QString& wav,
                                            const RunLanguage& language, const QString& what)
{
    Tfrmmainai& main = *context_.frmmainai;
    if (pid < 0) {
        reportFailure(transcriptionFailureText(TranscriptionStep::Recognition, -1, recording, language));
        return {true, false};
    }
    const double seconds = soundFileSeconds(wav);
    main.busyIndicator->start(what, seconds);
    const QString coreName = main.corefilename;
    const ArgumentsFilter ownCores = main.ownCores();
    const ProgramEnd end = waitForProgram(
        pid, limits.coreLimit(seconds), [&] { return CheckTask(coreName, ownCores); },
        [] { handleEventsFor(20); });
    main.busyIndicator->stop();
    if (closing()) return {true, false};
    if (end.timedOut) {
        main.lblinfo->setText(QStringLiteral("语音核心超时，已结束识别，使用已识别的部分。"));
        return {false, true};
    }
    // A core ended by someone else may be gone before its end was recorded: only a
    // known failing status counts as a failure.
    const int status = end.exitCode.value_or(corestatus::done);
    if (status != corestatus::done) {
        reportFailure(transcriptionFailureText(TranscriptionStep::Recognition, status, recording, language),
                      failureStatus(status));
        return {true, false};
    }
    return {false, false};
}

void ScoringRun::reportFailure(const QString& text, const QString& status)
{
    Tfrmmainai& main = *context_.frmmainai;
    main.lblscore->setText(noResultText);
    main.lblinfo->setText(status);
    main.lblinfoHeld = true;
    context_.showMessage(&main, text, applicationTitle(), MessageIcon::Warning);
}

} // namespace vx
