#include "classrun.h"

#include "classanswers.h"

#include <QThread>

namespace vx {

ClassRun::ClassRun(QObject* parent) : QObject(parent) {}

ClassRun::~ClassRun()
{
    stop();
    if (thread_) thread_->wait();
}

bool ClassRun::start(const ClassRunSettings& settings)
{
    if (running_) return false;
    if (thread_) thread_->wait();
    stop_ = false;
    running_ = true;
    thread_.reset(QThread::create([this, settings] { scoreClass(settings); }));
    thread_->start();
    return true;
}

void ClassRun::stop()
{
    stop_ = true;
}

template <typename F> void ClassRun::post(F&& signal)
{
    QMetaObject::invokeMethod(this, std::forward<F>(signal), Qt::QueuedConnection);
}

// On the run's thread: what vxscore's main does for one class, each answer posted as
// it is done.
void ClassRun::scoreClass(const ClassRunSettings& settings)
{
    auto end = [this](const QString& problem) {
        post([this, stopped = stop_.load(), problem] {
            running_ = false;
            emit finished(stopped, problem);
        });
    };
    const ClassAnswers answers = listClassAnswers(settings.folder, settings.reference);
    if (!answers.problem.isEmpty()) return end(answers.problem);
    post([this, answers] { emit answersListed(answers.folder, answers.paths); });

    TranscriptionRequest request = classTranscriptionRequest(settings.language, settings.programFolder,
                                                             settings.jobs, settings.newerSwitches);
    request.limits = settings.limits;
    request.stop = &stop_;
    const ClassTranscript reference =
        loadClassTranscripts({settings.reference}, request, std::nullopt, 1, {}).front();
    if (stop_) return end({});
    if (!reference.error.isEmpty()) return end(QStringLiteral("原卷：") + reference.error);
    post([this, reference] { emit referenceRead(reference); });

    // The reference recording itself was recognised without an expected text.
    if (settings.newerSwitches) request.expected = ExpectedLines(reference.lines);
    ClassTranscription transcription(answers.paths, request, std::nullopt, settings.jobs);
    while (std::optional<ClassTranscription::Done> done = transcription.next()) {
        ClassRow row;
        row.scored = scoreClassAnswer(answers.paths[done->index], done->transcript, reference.lines,
                                      settings.language, true, &row.correctionsNote);
        row.transcript = std::move(done->transcript);
        post([this, index = done->index, row = std::move(row)] { emit answerScored(index, row); });
    }
    end({});
}

} // namespace vx
