#include "classtranscripts.h"

#include "recordingdamage.h"
#include "textfile.h"

#include <QThread>

namespace vx {
namespace {

using namespace std::chrono;

ClassTranscript fromRecording(const TranscriptionResult& result, const QString& recording)
{
    ClassTranscript transcript{.lines = result.lines,
                               .error = result.failure,
                               .warning = result.warning,
                               .rowWarning = recordingDamageText(recording, result.damage),
                               .note = result.note,
                               .displaced = result.displaced,
                               .words = result.words};
    // A transcript the core did not finish (it is not kept, so there is no other warning).
    if (result.timedOut)
        transcript.rowWarning += (transcript.rowWarning.isEmpty() ? QString() : QStringLiteral(" ")) +
                                 QStringLiteral("语音核心超时，只用了已识别的部分：") + recording;
    return transcript;
}

ClassTranscript fromTextFile(const QString& path, std::optional<TextEncoding> encoding)
{
    InputProblem problem = InputProblem::None;
    if (const std::optional<TextFile> file = readTextFile(path, encoding, &problem))
        return {.lines = file->lines};
    return {.error = QStringLiteral("无法读取文件：%1（%2）").arg(path, inputProblemText(problem))};
}

} // namespace

bool isRecordingPath(const QString& path)
{
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".mp3")) || lower.endsWith(QLatin1String(".wav"));
}

ClassTranscription::ClassTranscription(const QStringList& paths, const TranscriptionRequest& request,
                                       std::optional<TextEncoding> textEncoding, int jobs)
    : paths_(paths), request_(request)
{
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (isRecordingPath(paths[i]))
            recordings_.append(i);
        else
            finished_.push_back({i, fromTextFile(paths[i], textEncoding)});
    }
    // Counted before any starts: a worker that finds nothing left ends at once.
    const int workers = int(std::min<qsizetype>(std::max(jobs, 1), recordings_.size()));
    workersLeft_ = workers;
    for (int j = 0; j < workers; ++j) {
        // A QThread, so the transcription's socket has an event dispatcher.
        workers_.emplace_back(QThread::create([this] { work(); }));
        workers_.back()->start();
    }
}

ClassTranscription::~ClassTranscription()
{
    for (auto& worker : workers_)
        worker->wait();
}

bool ClassTranscription::stopped() const
{
    return request_.stop && request_.stop->load();
}

// Each worker takes the next recording until none is left or the stop flag is set.
void ClassTranscription::work()
{
    for (;;) {
        qsizetype k = 0;
        {
            const std::lock_guard lock(mutex_);
            k = nextRecording_++;
        }
        if (k >= recordings_.size() || stopped()) break;
        {
            const std::lock_guard lock(mutex_);
            started_[recordings_[k]] = steady_clock::now();
        }
        TranscriptionRequest one = request_;
        one.recording = paths_[recordings_[k]];
        const TranscriptionResult result = transcribeRecording(one);
        const std::lock_guard lock(mutex_);
        started_.erase(recordings_[k]);
        if (result.stopped) break;
        finished_.push_back({recordings_[k], fromRecording(result, one.recording)});
        doneSignal_.notify_one();
    }
    const std::lock_guard lock(mutex_);
    --workersLeft_;
    doneSignal_.notify_one();
}

bool ClassTranscription::waitForNext(milliseconds patience)
{
    std::unique_lock lock(mutex_);
    return doneSignal_.wait_for(lock, patience, [this] { return !finished_.empty() || workersLeft_ == 0; });
}

QList<std::pair<QString, milliseconds>> ClassTranscription::underWay()
{
    const std::lock_guard lock(mutex_);
    QList<std::pair<QString, milliseconds>> working;
    for (const auto& [index, since] : started_)
        working.append({paths_[index], duration_cast<milliseconds>(steady_clock::now() - since)});
    return working;
}

std::optional<ClassTranscription::Done> ClassTranscription::next()
{
    std::unique_lock lock(mutex_);
    doneSignal_.wait(lock, [this] { return !finished_.empty() || workersLeft_ == 0; });
    if (finished_.empty()) return std::nullopt;
    Done done = std::move(finished_.front());
    finished_.pop_front();
    return done;
}

QList<ClassTranscript> loadClassTranscripts(const QStringList& paths, const TranscriptionRequest& request,
                                            std::optional<TextEncoding> textEncoding, int jobs,
                                            const std::function<void(const ClassProgress&)>& progress)
{
    QList<ClassTranscript> transcripts(paths.size());
    ClassTranscription transcription(paths, request, textEncoding, jobs);
    const auto start = steady_clock::now();
    ClassProgress report;
    report.total = int(transcription.recordingCount());
    for (;;) {
        if (!transcription.waitForNext(stillWorkingInterval)) {
            ClassProgress still;
            still.done = report.done;
            still.total = report.total;
            still.working = transcription.underWay();
            if (progress) progress(still);
            continue;
        }
        std::optional<ClassTranscription::Done> done = transcription.next();
        if (!done) break;
        transcripts[done->index] = std::move(done->transcript);
        if (!isRecordingPath(paths[done->index])) continue;
        ++report.done;
        report.path = paths[done->index];
        report.error = transcripts[done->index].error;
        const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - start);
        report.remaining = elapsed * (report.total - report.done) / report.done;
        if (progress) progress(report);
    }
    return transcripts;
}

} // namespace vx
