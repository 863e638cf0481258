#include "recordingloader.h"

#include "nativepath.h"

#include <QScopeGuard>

namespace vx {

void RecordingLoader::releaseStream()
{
    if (recording_.stream != 0) BASS_StreamFree(recording_.stream);
    recording_.stream = 0;
}

RecordingLoader::Outcome RecordingLoader::load(const QString& path, const Hooks& hooks)
{
    const std::uint64_t generation = ++generation_;
    struct Active
    {
        int& count;
        explicit Active(int& c) : count(c) { ++count; }
        ~Active() { --count; }
    } active(activeLoads_);
    newestMeasuring_ = generation;
    const auto ended = qScopeGuard([this, generation] {
        if (newestMeasuring_ == generation) newestMeasuring_ = 0;
    });
    releaseStream();

    // The name's bytes as the file system spells them, also where they are not UTF-8.
    const QByteArray narrow = nativeFromPath(path);
    recording_.currentFile = pathFromNative(narrow);
    // A name that does not survive the 8-bit form names another file: do not open that.
    if (recording_.currentFile != path) return Outcome::Failed;

    const HSTREAM playback = BASS_StreamCreateFile(FALSE, narrow.constData(), 0, 0, 0);
    if (!isStreamHandle(playback)) return Outcome::Failed;
    recording_.stream = playback;

    // Whatever ran among pending events may have started another load or released the
    // stream; this load's result is then of no use.
    auto stillCurrent = [&] { return generation == generation_ && recording_.stream == playback; };

    if (hooks.analysisStarting) hooks.analysisStarting();
    if (!stillCurrent()) return Outcome::Overtaken;

    std::optional<MeasuredEnvelope> measured = measureEnvelope(
        narrow,
        [&] {
            if (hooks.handleEvents) hooks.handleEvents();
            return stillCurrent();
        },
        hooks.handEventsEvery);
    if (!stillCurrent()) return Outcome::Overtaken;
    if (!measured) {
        // Playable but not decodable: nothing to measure, so nothing to play either.
        releaseStream();
        return Outcome::Failed;
    }

    recording_.envelope = std::move(measured->levels);
    recording_.measuredFile = recording_.currentFile;
    recording_.seconds = measured->seconds;
    const QWORD length = BASS_ChannelGetLength(playback, BASS_POS_BYTE);
    recording_.playbackBytes = static_cast<std::uint32_t>(length);
    const double seconds = BASS_ChannelBytes2Seconds(playback, length);
    recording_.bytesPerSecond = seconds > 0 ? double(length) / seconds : 0;
    return Outcome::Loaded;
}

} // namespace vx
