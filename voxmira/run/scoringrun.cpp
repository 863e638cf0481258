#include "scoringrun.h"

#include "expectedlines.h"
#include "keptcorrections.h"
#include "recognitionmodel.h"
#include "recordingdamage.h"
#include "recordingfiles.h"
#include "resultchannel.h"
#include "selectdialog.h"
#include "speechcorelaunch.h"
#include "transcriptfile.h"
#include "transcriptionfailure.h"
#include "wordtimesfile.h"

#include "apppaths.h"
#include "inifile.h"
#include "processcontrol.h"

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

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

// The status line held after a program of the run failed: ended from outside, or the
// recording could not be read.
QString failureStatus(int exitCode)
{
    return endedFromOutside(exitCode) ? QStringLiteral("口语分析未完成：识别程序被外部结束。")
                                      : QStringLiteral("口语分析未完成：录音未能识别。");
}

} // namespace

ScoringRun::ScoringRun(AppContext& context, RunWindow& window, Tfrmselectfile& dialog, RunPlayer& player,
                       ResultChannel& channel, QObject* parent)
    : QObject(parent), context_(context), window_(window), dialog_(dialog), player_(player), channel_(channel)
{}

bool ScoringRun::closing() const
{
    return window_.isClosing();
}

bool ScoringRun::abandoned() const
{
    return closing();
}

std::optional<RunOutcome> ScoringRun::cmdselect_cnClick(QPushButton* sender)
{
    const std::optional<RunLanguage> language = runLanguage(sender->property("tag").toInt());
    if (!language) return std::nullopt;
    // Said before the dialog: only a text reference and kept transcripts can be scored.
    if (const QString missing = missingModel(*language); !missing.isEmpty()) window_.setStatusText(missing);
    if (!prepareAndShowDialog(sender, *language)) {
        restoreButtonsAfterCancel(sender);
        return std::nullopt;
    }
    window_.setToolsEnabled(false);
    running_ = true;
    const auto enableTools = qScopeGuard([this] {
        running_ = false;
        window_.stopBusy();
        window_.setToolsEnabled(true);
    });
    // A configuration file that cannot be written ends the run with the general error
    // display; the tool panel comes back all the same.
    std::optional<RunOutcome> found;
    guarded(*context_.messages, window_.messageParent(), applicationTitle(),
            [&] { found = run(sender, *language); });
    return found;
}

bool ScoringRun::prepareAndShowDialog(QPushButton* sender, const RunLanguage& language)
{
    const IniFile& ini = *context_.ini;
    dialog_.prepareForRun(language.index, ini.readString(section, language.referenceKey(), {}),
                          ini.readString(section, language.answerKey(), {}));
    window_.showExamArea();
    if (const QScreen* screen = sender->screen(); screen && screen->geometry().width() < dialog_.width())
        dialog_.resize(screen->geometry().width() - 100, dialog_.height());
    return dialog_.exec() == QDialog::Accepted;
}

void ScoringRun::restoreButtonsAfterCancel(QPushButton* sender)
{
    sender->setChecked(false);
    if (const int last = dialog_.lastRunLanguage(); last >= 0) window_.setLanguageButtonChecked(last, true);
}

std::optional<RunOutcome> ScoringRun::run(QPushButton* sender, const RunLanguage& language)
{
    displaced_.clear();
    damaged_.clear();
    answerWords_.reset();
    referenceWords_.reset();
    prepare(language);
    if (closing() || !canRecognise(language)) return std::nullopt;
    player_.showRecordings(dialog_.answerPath(), dialog_.referencePath());
    channel_.setReferenceActive(false);
    if (!obtainReferenceTranscript(language) || closing()) return std::nullopt;
    if (!obtainAnswerTranscript(language) || closing()) return std::nullopt;
    return outcome(sender, language);
}

void ScoringRun::prepare(const RunLanguage& language)
{
    dialog_.setLastRunLanguage(language.index);
    window_.holdFailure(false);
    killexe(window_.coreFileName(), coresReportingTo(channel_.port()));
    // Nothing of the previous student stays on screen, whatever becomes of this run.
    window_.clearScore();
    channel_.answerTranscript().clear();
    cutShort_ = false;
    window_.prepareAnswerArea();
    context_.ini->writeString(section, language.referenceKey(), dialog_.referencePath());
    context_.ini->writeString(section, language.answerKey(), dialog_.answerPath());
    // A reference path typed by hand has not been loaded yet.
    if (dialog_.referencePath() != dialog_.loadedReferencePath()) dialog_.cmdopentextClick(false);
    window_.setScoreText(analysingText);
    window_.setStatusText(QStringLiteral("口语分析中，请稍候..."));
}

QString ScoringRun::missingModel(const RunLanguage& language) const
{
    return missingModelText(context_.programFolder, window_.coreFileName(), language);
}

bool ScoringRun::canRecognise(const RunLanguage& language)
{
    if (missingModel(language).isEmpty()) return true;
    const ReferenceSource source = referenceSource();
    if (source == ReferenceSource::Unusable) return true; // the reference's step says why
    const bool reference = source == ReferenceSource::Recording;
    if (!reference && !answerToRecognise(language)) return true;
    // The core would refuse the language only once the recording had started playing.
    reportFailure(transcriptionFailureText(TranscriptionStep::Recognition, corestatus::noModel,
                                           reference ? dialog_.referencePath() : dialog_.answerPath(),
                                           language));
    return false;
}

ScoringRun::ReferenceSource ScoringRun::referenceSource() const
{
    const QString reference = dialog_.referencePath();
    const bool text = isTextReference(reference);
    if (!dialog_.referenceIsEmpty() && (text || !dialog_.mustRecognise())) return ReferenceSource::Loaded;
    // A text without a line, or a reference that is not there, leaves nothing to score against.
    if (text || inputFileKind(reference) != InputProblem::None) return ReferenceSource::Unusable;
    return ReferenceSource::Recording;
}

bool ScoringRun::answerToRecognise(const RunLanguage& language) const
{
    if (dialog_.mustRecognise()) return true;
    TranscriptFile scratch;
    return !lookUpCachedTranscript(RecordingOutputs(dialog_.answerPath()),
                                   {language.code, expectedLines().digest()}, scratch)
                .hasText;
}

ExpectedLines ScoringRun::expectedLines() const
{
    return coreTakesNewerSwitches() ? ExpectedLines(dialog_.referenceTranscript().lines()) : ExpectedLines();
}

bool ScoringRun::obtainReferenceTranscript(const RunLanguage& language)
{
    const QString reference = dialog_.referencePath();
    const bool text = isTextReference(reference);
    const ReferenceSource source = referenceSource();
    if (source == ReferenceSource::Loaded) {
        // The text, or the recording's transcript as the dialog loaded it (or as the teacher changed it).
        if (!text && inputFileKind(reference) == InputProblem::None)
            referenceWords_ = lookUpCachedWordTimes(RecordingOutputs(reference), {language.code, {}},
                                                    dialog_.referenceTranscript().lines());
        return true;
    }
    if (source == ReferenceSource::Unusable) {
        const InputProblem problem = text ? dialog_.referenceProblem() : inputFileKind(reference);
        reportFailure(referenceProblemText(reference, problem),
                      QStringLiteral("口语分析未完成：没有可用的标准答卷。"));
        return false;
    }

    TranscriptSink& transcript = dialog_.referenceTranscript();
    TranscriptSink& answerArea = channel_.answerTranscript();
    transcript.clear();
    channel_.setReferenceActive(true);
    const auto answerAgain = qScopeGuard([this] { channel_.setReferenceActive(false); });
    const RecordingOutputs outputs(reference);
    const WavCopy copy =
        wavCopy(outputs, reference, language, QStringLiteral("转换原稿录音"), player_.referenceSeconds());
    const QString wav = copy.path;
    if (wav.isEmpty()) return false;

    // The reference is recognised without an expected text.
    const SpeechServiceAccess access = window_.speechAccess();
    const WordTimesFile wordsFile(coreTakesNewerSwitches()); // removed when the run has the transcript
    const FileTranscription job{.wavPath = wav,
                                .languageCode = language.code,
                                .port = channel_.port(),
                                .wordTimesPath = wordsFile.path()};
    window_.setScoreText(analysingText);
    writeRunBatch(context_.writable(), window_.coreFileName(), access, job,
                  answerArea.file().lastReadEncoding().value_or(TextEncoding::Utf8));
    answerArea.clear();
    const CoreRun core = recognise(access, job, reference, language, QStringLiteral("识别原稿"));
    channel_.deliverPending(); // what the core sent last still belongs to the reference
    if (!succeeded(core.failure)) return false;
    const QStringList damage = copy.damage + core.damage;
    noteDamage(reference, damage);
    // A transcript cut short by the time limit is used but not kept as the cache, and has no times.
    if (core.timedOut) return true;
    referenceWords_ = wordsFile.read();
    saveTranscript(outputs, transcript, {language.code, {}}, referenceWords_, damage);
    return true;
}

bool ScoringRun::obtainAnswerTranscript(const RunLanguage& language)
{
    const QString answer = dialog_.answerPath();
    TranscriptSink& transcript = channel_.answerTranscript();
    window_.setScoreText(countingText);

    const bool newerSwitches = coreTakesNewerSwitches();
    const ExpectedLines expected = expectedLines();
    const RecordingOutputs outputs(answer);
    // The first cache made as this run would make it that holds text. One that is there
    // but cannot be used counts as none, and the teacher is told.
    const CacheLookup cached =
        lookUpCachedTranscript(outputs, {language.code, expected.digest()}, transcript.file());
    if (!dialog_.mustRecognise())
        for (const QString& problem : cached.problems)
            context_.showMessage(window_.messageParent(), problem, applicationTitle(), MessageIcon::Warning);
    if (cached.lines) transcript.setLines(*cached.lines);
    if (!dialog_.mustRecognise() && cached.hasText) {
        answerWords_ = cached.words;
        noteDamage(answer, cached.damage);
        PDelay(3000);
        return true;
    }

    const WavCopy copy =
        wavCopy(outputs, answer, language, QStringLiteral("转换答卷录音"), player_.answerSeconds());
    const QString wav = copy.path;
    if (wav.isEmpty()) return false;
    const SpeechServiceAccess access = window_.speechAccess();
    // Both files are removed when the run has the transcript.
    const ExpectedLinesFile expectedFile(expected);
    const WordTimesFile wordsFile(newerSwitches);
    const FileTranscription job{.wavPath = wav,
                                .languageCode = language.code,
                                .port = channel_.port(),
                                .expectedTextPath = expectedFile.path(),
                                .wordTimesPath = wordsFile.path()};
    transcript.clear();
    window_.setScoreText(analysingText);
    killexe(window_.coreFileName(), coresReportingTo(channel_.port()));
    const CoreRun core = recognise(access, job, answer, language, QStringLiteral("识别答卷"));
    if (!succeeded(core.failure)) return false;
    PDelay(500);
    channel_.deliverPending();
    const QStringList damage = copy.damage + core.damage;
    noteDamage(answer, damage);
    // An expected text that could not be handed over was not recognised against.
    const QByteArray against = job.expectedTextPath.isEmpty() ? QByteArray() : expected.digest();
    if (core.timedOut) return true;
    answerWords_ = wordsFile.read();
    saveTranscript(outputs, transcript, {language.code, against}, answerWords_, damage);
    return true;
}

WavCopy ScoringRun::wavCopy(const RecordingOutputs& outputs, const QString& recording,
                            const RunLanguage& language, const QString& what, double seconds)
{
    WavCopy copy =
        makeWavCopy(outputs, recording, language, context_.programFolder, limits, *this, what, seconds);
    if (!copy.displaced.isEmpty()) displaced_ << copy.displaced;
    if (!succeeded(copy.failure)) copy.path.clear();
    return copy;
}

void ScoringRun::saveTranscript(const RecordingOutputs& outputs, TranscriptSink& transcript,
                                const Recognition& recognition, const std::optional<WordTimes>& words,
                                const QStringList& damage)
{
    const SavedCache cache =
        saveCachedTranscript(outputs, transcript.lines(), recognition, &transcript.file(), words, damage);
    displaced_ << cache.displaced;
}

void ScoringRun::noteDamage(const QString& recording, const QStringList& damage)
{
    // The teacher has just chosen the recording: its file name says which.
    if (!damage.isEmpty()) damaged_ << recordingDamageText(recording.section(QChar('/'), -1), damage);
}

bool ScoringRun::coreTakesNewerSwitches() const
{
    return context_.ini->readBool(section, QStringLiteral("expecttext"), true);
}

CoreRun ScoringRun::recognise(const SpeechServiceAccess& access, const FileTranscription& job,
                              const QString& recording, const RunLanguage& language, const QString& what)
{
    const CoreRun core = runCore(context_.programFolder, window_.coreFileName(), access, job,
                                 window_.debugWindow(), recording, language, limits, *this, what);
    if (core.timedOut) {
        window_.setStatusText(cutShortText());
        cutShort_ = true;
    }
    return core;
}

bool ScoringRun::succeeded(const StepFailure& failure)
{
    if (failure.abandoned) return false;
    if (failure.text.isEmpty()) return true;
    reportFailure(failure.text, failureStatus(failure.exitCode.value_or(-1)));
    return false;
}

void ScoringRun::waitStarted(const QString& what, double seconds)
{
    window_.startBusy(what, seconds);
}

void ScoringRun::waitEnded()
{
    window_.stopBusy();
}

void ScoringRun::waitingForConverter()
{
    paintFor(10);
}

void ScoringRun::waitingForCore()
{
    handleEventsFor(20);
}

RunOutcome ScoringRun::outcome(QPushButton* sender, const RunLanguage& language) const
{
    RunOutcome found{.reference = dialog_.referenceTranscript().lines(),
                     .answer = channel_.answerTranscript().lines(),
                     .wordMode = language.wordMode,
                     .mode = sender->text().left(2),
                     .cutShort = cutShort_,
                     .outputsElsewhere = displaced_,
                     .damage = damaged_};
    ScoredRecordings& recordings = found.recordings;
    recordings = {.languageCode = language.code, .recordLabel = sender->text()};
    if (!isTextReference(dialog_.referencePath())) recordings.referenceRecording = dialog_.referencePath();
    recordings.answerRecording = dialog_.answerPath();
    recordings.answerWords = answerWords_;
    recordings.referenceWords = referenceWords_;
    const KeptCorrections kept =
        lookUpCorrections(recordings.answerRecording, language.code, found.reference, found.answer);
    recordings.corrections = kept.corrections;
    if (kept.dropped)
        recordings.correctionsNote = droppedCorrectionsNote(extractFileName(recordings.answerRecording));
    return found;
}

void ScoringRun::reportFailure(const QString& text, const QString& status)
{
    window_.setScoreText(noResultText);
    window_.setStatusText(status);
    window_.holdFailure(true);
    context_.showMessage(window_.messageParent(), text, applicationTitle(), MessageIcon::Warning);
}

} // namespace vx
