#pragma once
// Loading the answer recording: a playback stream for listening, the level envelope
// measured once through a second, decoding stream, the whole-second duration and the
// playback byte length. The player window owns the AnswerRecording and draws, labels
// and plays after a successful load; this class does no window work.
//
// A load either completes or changes nothing but the stream: when the file does not
// open for playback, or opens for playback but not for decoding, the old stream is
// released, there is no playback stream, `currentFile` names the new file, and the
// envelope and its figures still describe the previous recording.
//
// Re-entry: the analysis hands control to pending events, so another load (or anything
// that releases the stream) can run in the middle. The envelope is built apart and
// installed only at the end; a load overtaken that way stops its analysis at the next
// hand-over and gives up without touching the state, and the newer load's result stands.

#include "bass.h"
#include "levelanalysis.h"
#include "levelenvelope.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace vx {

struct AnswerRecording
{
    HSTREAM stream = 0;              // playback stream, 0 = none
    std::vector<LevelWord> envelope; // N level words
    std::int32_t seconds = 0;        // whole-second duration
    std::uint32_t playbackBytes = 0; // low 32 bits of the playback stream's length
    double bytesPerSecond = 0;       // of the playback stream's decoded form
    QString currentFile;             // full path, as it came back from the 8-bit form
    QString measuredFile;            // the file the envelope and its figures belong to
};

// What the window does while a load runs.
struct RecordingLoadHooks
{
    // The playback stream is open and the analysis starts: show the waiting picture.
    std::function<void()> analysisStarting;
    // Handle pending user-interface events; called during the analysis whenever
    // `handEventsEvery` of wall time has passed.
    std::function<void()> handleEvents;
    std::chrono::milliseconds handEventsEvery = kHandEventsEvery;
};

class RecordingLoader
{
public:
    enum class Outcome
    {
        Loaded,
        Failed,
        Overtaken
    };

    using Hooks = RecordingLoadHooks;

    explicit RecordingLoader(AnswerRecording& recording) : recording_(recording) {}

    // Frees the playback stream, if any.
    void releaseStream();

    // Releases the current stream and loads `path`.
    Outcome load(const QString& path, const Hooks& hooks = {});

    // True while a load runs (its analysis hands control to pending events): the
    // stream may then be a new one while the envelope and byte length are the old ones.
    bool loading() const { return activeLoads_ > 0; }

    // True while the newest load has not ended: its envelope is not there yet, and what
    // is there belongs to the previous recording. An overtaken load does not count.
    bool newestLoadRunning() const { return newestMeasuring_ != 0; }

private:
    AnswerRecording& recording_;
    std::uint64_t generation_ = 0;
    int activeLoads_ = 0;
    std::uint64_t newestMeasuring_ = 0;
};

} // namespace vx
