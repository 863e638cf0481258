#pragma once
// One class scored on threads of its own, for the class window: the answers of the
// folder (classanswers.h), the reference's transcript, then every answer transcribed
// and compared with the reference exactly as vxscore does it (classscoring.h,
// classtranscripts.h: the same caches, converter, core, expected text and jobs), each
// reported as soon as it is done. The aligned comparison is made for every answer
// (the report and the word-by-word view show it).
//
// The signals come on the thread the ClassRun lives on (the user-interface thread),
// through its event loop, in this order: answersListed, referenceRead, answerScored for
// each answer in the order they are done, finished. A run that cannot begin (no
// folder, no answer, a reference that cannot be read) sends finished with its problem
// alone. stop() ends the run early: the cores and converters it started are ended by
// their processes, the answers done are kept, and finished says it was stopped.

#include "classscoring.h"
#include "programwait.h"

#include <QObject>

#include <atomic>
#include <memory>

class QThread;

namespace vx {

struct ClassRunSettings
{
    QString reference;
    QString folder;
    RunLanguage language;
    QString programFolder;     // where the converter and the speech core are, with a separator
    int jobs = 1;              // recordings transcribed at once
    bool newerSwitches = true; // the core takes /expect and /words ("expecttext" in "[vxlab]")
    TranscriptionLimits limits;
};

// An answer done: its figures and what its transcript brought.
struct ClassRow
{
    ScoredAnswer scored;
    ClassTranscript transcript;
    QString correctionsNote; // a teacher's corrections kept for another transcript, dropped
};

class ClassRun : public QObject
{
    Q_OBJECT

public:
    explicit ClassRun(QObject* parent = nullptr);
    // Stops a run under way and waits for its threads.
    ~ClassRun() override;

    // Starts a run; false while one is under way.
    bool start(const ClassRunSettings& settings);
    // Any time; the run ends soon after (finished).
    void stop();
    bool isRunning() const { return running_; }

signals:
    // `folder` absolute, without a trailing separator; the paths below it.
    void answersListed(const QString& folder, const QStringList& paths);
    void referenceRead(const ClassTranscript& reference);
    // `index` in the listed paths.
    void answerScored(qsizetype index, const ClassRow& row);
    // `problem`: why the run could not begin; empty otherwise.
    void finished(bool stopped, const QString& problem);

private:
    void scoreClass(const ClassRunSettings& settings);
    // Runs `signal` on this object's thread.
    template <typename F> void post(F&& signal);

    std::atomic<bool> stop_ = false;
    bool running_ = false;
    std::unique_ptr<QThread> thread_;
};

} // namespace vx
