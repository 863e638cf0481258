#pragma once
// The transcripts of a class's files: a text file is read as it is, a recording
// (".mp3" or ".wav", any case) is transcribed as the scoring run does it, with its
// cached transcript beside it. Several recordings are transcribed at once, each by a
// speech core of its own on a worker thread; a file that fails gets its reason and the
// others go on.

#include "recordingtranscriber.h"
#include "textcodec.h"

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace vx {

bool isRecordingPath(const QString& path);

struct ClassTranscript
{
    QStringList lines{};
    QString error{};   // empty when the lines are the file's transcript
    QString warning{}; // a transcript that was made but not cached
    // What the answer's row says of its transcript: the recording is damaged, or the core
    // was ended at its limit; empty for a sound recording and a text file.
    QString rowWarning{};
    QString note{};          // a cache beside the recording that could not be used
    QStringList displaced{}; // names beside the recording left to other files (recordingoutputs.h)
    std::optional<WordTimes>
        words{}; // when each word was said; nullopt for a text file or a transcript without times
};

// The transcription of a class's files, handed over file by file as each is done: the
// text files first, in order (read at construction, on the calling thread), then the
// recordings as their workers finish them. `request` gives everything but the
// recording; text files are read in `textEncoding` when it is given; `jobs` >= 1
// recordings are transcribed at once.
//
// With a stop flag in the request, setting it (from any thread) ends the work early:
// no further recording is begun, the converter or core of each one under way is ended
// by its process, and those recordings are not handed over. next() is for one thread;
// the destructor waits for the workers (set the stop flag first to end them early).
class ClassTranscription
{
public:
    ClassTranscription(const QStringList& paths, const TranscriptionRequest& request,
                       std::optional<TextEncoding> textEncoding, int jobs);
    ~ClassTranscription();
    ClassTranscription(const ClassTranscription&) = delete;
    ClassTranscription& operator=(const ClassTranscription&) = delete;

    struct Done
    {
        qsizetype index = 0; // in the paths
        ClassTranscript transcript;
    };

    // Blocks until the next file is done; nullopt once every file was handed over, or
    // once the work under way after a stop has ended.
    std::optional<Done> next();

    // Waits at most `patience` for next() to have something to say; false when it would
    // still block.
    bool waitForNext(std::chrono::milliseconds patience);

    // The recordings under way, each with how long it has taken so far.
    QList<std::pair<QString, std::chrono::milliseconds>> underWay();

    qsizetype recordingCount() const { return recordings_.size(); }

private:
    void work();
    bool stopped() const;

    QStringList paths_;
    TranscriptionRequest request_;
    QList<qsizetype> recordings_;
    std::deque<Done> finished_;
    std::mutex mutex_;
    std::condition_variable doneSignal_;
    qsizetype nextRecording_ = 0;                                        // under mutex_
    int workersLeft_ = 0;                                                // under mutex_
    std::map<qsizetype, std::chrono::steady_clock::time_point> started_; // under mutex_: those under way
    std::vector<std::unique_ptr<QThread>> workers_;
};

// Reported on the calling thread each time a recording is done, and every
// stillWorkingInterval while none is (a long recording is no silent wait).
struct ClassProgress
{
    int done = 0;
    int total = 0;                          // recordings among the files
    QString path{};                         // the recording just done; empty for a report of work going on
    QString error{};                        // its failure, if any
    std::chrono::milliseconds remaining{0}; // estimate for the rest
    // Recordings under way, with how long each has taken so far.
    QList<std::pair<QString, std::chrono::milliseconds>> working{};
};

inline constexpr std::chrono::seconds stillWorkingInterval{15};

// Loads the files in order, as ClassTranscription does. Blocks until all are done,
// calling `progress` in between. `jobs` >= 1.
QList<ClassTranscript> loadClassTranscripts(const QStringList& paths, const TranscriptionRequest& request,
                                            std::optional<TextEncoding> textEncoding, int jobs,
                                            const std::function<void(const ClassProgress&)>& progress);

} // namespace vx
