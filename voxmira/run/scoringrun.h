#pragma once
// The scoring run behind the three language buttons (cmdselect_cnClick): the
// selection dialog, the embedded player with the answer and the reference, and the
// reference and answer transcripts (a text reference, a cached transcript, or the
// converter and the speech core filling the text areas through the result channel).
// What it found comes back as a RunOutcome (runoutcome.h): the main window scores it,
// logs and records it. The answer is recognised
// against the reference's lines unless "expecttext" in section "vxlab" of the
// configuration file is 0 (a core that knows none of the newer switches), and the
// core is asked when each word was said, for both recordings, under the same
// condition; where its outputs go and which cache stands for it is recordingoutputs.h's
// rule. The outcome holds both word records and the teacher's corrections kept for
// the answer (keptcorrections.h), so the score shows them.
//
// The run reaches the windows around it only through the interfaces of runwindow.h
// (the main window, the player), its own selection dialog and the result channel,
// where it says which transcript the datagrams fill. Everything runs on the
// user-interface thread inside the button's click; the waits
// handle events, so datagrams, timers and painting go on. The converter and the core
// have time limits that grow with the recording; a program that fails is reported in
// a message naming the recording and the language, and such a run has no outcome.
// The caches, the converter, the core, its limits and the failure texts are the
// transcription steps vxscore uses too (transcriptionsteps.h); what stays here is the
// window's side: its pauses, waits, progress and messages.

#include "appcontext.h"
#include "expectedlines.h"
#include "programwait.h"
#include "recordingoutputs.h"
#include "runlanguage.h"
#include "runoutcome.h"
#include "runwindow.h"
#include "transcriptionsteps.h"
#include "wordtimes.h"

#include <QObject>

#include <sys/types.h>

class QPushButton;
class Tfrmselectfile;

namespace vx {

class ResultChannel;
class TranscriptFile;

class ScoringRun : public QObject, private TranscriptionDriver
{
    Q_OBJECT

public:
    ScoringRun(AppContext& context, RunWindow& window, Tfrmselectfile& dialog, RunPlayer& player,
               ResultChannel& channel, QObject* parent);

    // The click of a language button; its tag is the language index. What the run
    // found, for the window to score; nullopt when the dialog was cancelled, the run
    // failed (said in a message) or the window is closing. The tools are enabled again
    // when it returns.
    std::optional<RunOutcome> cmdselect_cnClick(QPushButton* sender);

    // What the teacher is told when the core has no usable model for the language (the
    // language buttons' tool tips, the status line at a press); empty when it has one.
    QString missingModel(const RunLanguage& language) const;

    // Time limits of the converter and the core (tests shorten them).
    TranscriptionLimits limits;

    // When each word of the last run's answer and reference transcripts was said
    // (wordtimes.h); nullopt where that transcript has no times: a text reference, a
    // cache kept without them or edited since, a core that wrote none or was ended at
    // its limit, a run that did not get so far.
    const std::optional<WordTimes>& answerWordTimes() const { return answerWords_; }
    const std::optional<WordTimes>& referenceWordTimes() const { return referenceWords_; }
    // From the dialog's OK to the run's end.
    bool isRunning() const { return running_; }

private:
    bool prepareAndShowDialog(QPushButton* sender, const RunLanguage& language);
    void restoreButtonsAfterCancel(QPushButton* sender);
    std::optional<RunOutcome> run(QPushButton* sender, const RunLanguage& language);
    void prepare(const RunLanguage& language);
    // false, said in a message, when the run has a recording to turn into text in a
    // language the core has no model for: nothing is played or started then.
    bool canRecognise(const RunLanguage& language);
    // Where the reference's lines come from: the dialog (a text, or a recording's kept or
    // edited transcript), the core, or nowhere (said when the run reaches it).
    enum class ReferenceSource
    {
        Loaded,
        Recording,
        Unusable
    };
    ReferenceSource referenceSource() const;
    // The answer has no kept transcript the run can use, or the teacher asked to recognise it.
    bool answerToRecognise(const RunLanguage& language) const;
    // The reference's lines the answer is recognised against (none for an older core).
    ExpectedLines expectedLines() const;
    bool obtainReferenceTranscript(const RunLanguage& language);
    // The WAV copy the core reads: the recording itself when it is a WAV file, else
    // made by the converter; its path empty when it could not be made (reported).
    WavCopy wavCopy(const RecordingOutputs& outputs, const QString& recording, const RunLanguage& language,
                    const QString& what, double seconds);
    void saveTranscript(const RecordingOutputs& outputs, TranscriptSink& transcript,
                        const Recognition& recognition, const std::optional<WordTimes>& words,
                        const QStringList& damage);
    // What was lost to damage in the recording, for the status line after the score.
    void noteDamage(const QString& recording, const QStringList& damage);
    // "expecttext" in "[vxlab]": false for a core that knows neither /expect nor /words.
    bool coreTakesNewerSwitches() const;
    bool obtainAnswerTranscript(const RunLanguage& language);
    RunOutcome outcome(QPushButton* sender, const RunLanguage& language) const;

    // The core for `job`, with its time limit; a core ended at it is said on the status line.
    CoreRun recognise(const SpeechServiceAccess& access, const FileTranscription& job,
                      const QString& recording, const RunLanguage& language, const QString& what);
    // Reports a failed step (message, status line held); true when it succeeded.
    bool succeeded(const StepFailure& failure);
    // The message, and the status line held on the failure.
    void reportFailure(const QString& text,
                       const QString& status = QStringLiteral("口语分析未完成：录音未能识别。"));
    bool closing() const;

    // The window's side of the transcription steps: the converter shown while only
    // painting and timers run (input and datagrams wait, as for a blocking start), the
    // core waited for while every event is handled, the busy indicator meanwhile.
    ShowMode converterShowMode() const override { return ShowMode::Shown; }
    void waitStarted(const QString& what, double seconds) override;
    void waitEnded() override;
    void waitingForConverter() override;
    void waitingForCore() override;
    bool abandoned() const override;

    AppContext& context_;
    RunWindow& window_;
    Tfrmselectfile& dialog_;
    RunPlayer& player_;
    ResultChannel& channel_;
    QStringList displaced_; // the run's names beside recordings left to other files, for one note
    QStringList damaged_;   // what the run's recordings lost to damage, for the teacher
    bool cutShort_ = false; // a core of this run was ended at its limit: the transcript is partial
    std::optional<WordTimes> answerWords_;
    std::optional<WordTimes> referenceWords_;
    bool running_ = false;
};

} // namespace vx
