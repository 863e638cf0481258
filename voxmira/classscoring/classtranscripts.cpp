#include "classtranscripts.h"

#include "textfile.h"

#include <QThread>

namespace vx {
namespace {

using namespace std::chrono;

ClassTranscript fromRecording(const TranscriptionResult& result, const QString& recording)
{
    ClassTranscript transcript{result.lines, result.failure,   result.warning,
                               result.note,  result.displaced, result.words};
    if (result.timedOut)
        transcript.warning = QStringLiteral("语音核心超时，只用了已识别的部分：") + recording;
    return transcript;
}

ClassTranscript fromTextFile(const QString& path, std::optional<TextEncoding> encoding)
{
    InputProblem problem = InputProblem::None;
    if (const std::optional<TextFile> file = readTextFile(path, encoding, &problem))
        return {file->lines, {}, {}, {}, {}, std::nullopt};
    return {{}, QStringLiteral("无法读取文件：%1（%2）").arg(path, inputProblemText(problem)),
            {}, {},
            {}, std::nullopt};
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
        TranscriptionRequest one = request_;
        one.recording = paths_[recordings_[k]];
        const TranscriptionResult result = transcribeRecording(one);
        if (result.stopped) break;
        const std::lock_guard lock(mutex_);
        finished_.push_back({recordings_[k], fromRecording(result, one.recording)});
        doneSignal_.notify_one();
    }
    const std::lock_guard lock(mutex_);
    --workersLeft_;
    doneSignal_.notify_one();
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
    while (std::optional<ClassTranscription::Done> done = transcription.next()) {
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
