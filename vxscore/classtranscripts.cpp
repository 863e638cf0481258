#include "classtranscripts.h"

#include "recordingdamage.h"
#include "textfile.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace vx {
namespace {

using namespace std::chrono;

ClassTranscript fromRecording(const TranscriptionRequest& request)
{
    const TranscriptionResult result = transcribeRecording(request);
    ClassTranscript transcript{.lines = result.lines,
                               .error = result.failure,
                               .warning = result.warning,
                               .rowWarning = recordingDamageText(request.recording, result.damage),
                               .note = result.note,
                               .displaced = result.displaced,
                               .words = result.words};
    if (result.timedOut) {
        transcript.warning = QStringLiteral("语音核心超时，只用了已识别的部分：") + request.recording;
        transcript.rowWarning += (transcript.rowWarning.isEmpty() ? QString() : QStringLiteral(" ")) +
                                 QStringLiteral("语音核心超时，识别结果只有已识别的部分。");
    }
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
    // Goes by the name alone; the content is not looked at.
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".mp3")) || lower.endsWith(QLatin1String(".wav"));
}

QList<ClassTranscript> loadClassTranscripts(const QStringList& paths, const TranscriptionRequest& request,
                                            std::optional<TextEncoding> textEncoding, int jobs,
                                            const std::function<void(const ClassProgress&)>& progress)
{
    QList<ClassTranscript> transcripts(paths.size());
    QList<qsizetype> recordings;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (isRecordingPath(paths[i]))
            recordings.append(i);
        else
            transcripts[i] = fromTextFile(paths[i], textEncoding);
    }
    if (recordings.isEmpty()) return transcripts;

    // Workers take the next recording; the calling thread reports each one done.
    std::atomic<qsizetype> next = 0;
    std::mutex mutex;
    std::condition_variable doneSignal;
    std::deque<qsizetype> finished;
    std::map<qsizetype, steady_clock::time_point> started; // the recordings under way
    auto work = [&] {
        for (qsizetype k = next++; k < recordings.size(); k = next++) {
            {
                const std::lock_guard lock(mutex);
                started[recordings[k]] = steady_clock::now();
            }
            TranscriptionRequest one = request;
            one.recording = paths[recordings[k]];
            ClassTranscript transcript = fromRecording(one);
            const std::lock_guard lock(mutex);
            started.erase(recordings[k]);
            transcripts[recordings[k]] = std::move(transcript);
            finished.push_back(recordings[k]);
            doneSignal.notify_one();
        }
    };
    std::vector<std::unique_ptr<QThread>> workers;
    for (int j = 0; j < std::min<qsizetype>(std::max(jobs, 1), recordings.size()); ++j) {
        workers.emplace_back(QThread::create(work)); // a QThread, so sockets have an event dispatcher
        workers.back()->start();
    }

    const auto start = steady_clock::now();
    ClassProgress report;
    report.total = int(recordings.size());
    while (report.done < report.total) {
        std::unique_lock lock(mutex);
        if (!doneSignal.wait_for(lock, stillWorkingInterval, [&] { return !finished.empty(); })) {
            ClassProgress still;
            still.done = report.done;
            still.total = report.total;
            for (const auto& [index, since] : started)
                still.working.append(
                    {paths[index], duration_cast<milliseconds>(steady_clock::now() - since)});
            lock.unlock();
            if (progress) progress(still);
            continue;
        }
        const qsizetype index = finished.front();
        finished.pop_front();
        ++report.done;
        report.path = paths[index];
        report.error = transcripts[index].error;
        lock.unlock();
        const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - start);
        report.remaining = elapsed * (report.total - report.done) / report.done;
        if (progress) progress(report);
    }
    for (auto& worker : workers)
        worker->wait();
    return transcripts;
}

} // namespace vx
