#pragma once
// The scoring run behind the three language buttons (cmdselect_cnClick): the
// selection dialog, the embedded player with the answer and the reference, the
// reference and answer transcripts (a text reference, a cached transcript, or the
// converter and the speech core filling the text areas through the result channel),
// the comparison, the score log and the record upload. The answer is recognised
// against the reference's lines unless "expecttext" in section "vxlab" of the
// configuration file is 0; where its outputs go and which cache stands for it is
// recordingoutputs.h's rule.
//
// Everything runs on the user-interface thread inside the button's click; the waits
// handle events, so datagrams, timers and painting go on. The converter and the core
// have time limits that grow with the recording; a program that fails is reported in
// a message naming the recording and the language, and such a run records nothing.

#include "programwait.h"
#include "recordingoutputs.h"
#include "runlanguage.h"
#include "shell/appcontext.h"

#include <QObject>

#include <sys/types.h>

class QPushButton;

namespace vx {

class TranscriptFile;

class ScoringRun : public QObject
{
    Q_OBJECT

public:
    ScoringRun(AppContext& context, QObject* parent);

    // The click of a language button; its tag is the language index.
    void cmdselect_cnClick(QPushButton* sender);

    // Time limits of the converter and the core (tests shorten them).
    TranscriptionLimits limits;

private:
    // How a transcription by the speech core ended.
    struct Outcome
    {
        bool failed = false;
        bool timedOut = false;
    };

    bool prepareAndShowDialog(QPushButton* sender, const RunLanguage& language);
    void restoreButtonsAfterCancel(QPushButton* sender);
    void run(QPushButton* sender, const RunLanguage& language);
    void prepare(QPushButton* sender, const RunLanguage& language);
    bool obtainReferenceTranscript(const RunLanguage& language);
    // The WAV copy the core reads: the recording itself when it is a WAV file, else
    // made by the converter; empty when it could not be made (reported).
    QString wavCopy(const RecordingOutputs& outputs, const QString& recording, const RunLanguage& language,
                    const QString& what, double seconds);
    void saveTranscript(const RecordingOutputs& outputs, TranscriptFile& file, const QStringList& lines,
                        const Recognition& recognition);
    bool obtainAnswerTranscript(const RunLanguage& language);
    void scoreAndRecord(QPushButton* sender, const RunLanguage& language);

    // The converter, shown, with its time limit; the user's input waits meanwhile.
    bool convert(const QString& source, const QString& wav, const RunLanguage& language, const QString& what,
                 double seconds);
    // Waits for the speech core started as `pid` while events are handled.
    Outcome waitForCore(pid_t pid, const QString& recording, const QString& wav, const RunLanguage& language,
                        const QString& what);
    // The message, and the status line held on the failure.
    void reportFailure(const QString& text,
                       const QString& status = QStringLiteral("口语分析未完成：录音未能识别。"));
    bool closing() const;

    AppContext& context_;
    QStringList displaced_; // the run's names beside recordings left to other files, for one note
};

} // namespace vx
