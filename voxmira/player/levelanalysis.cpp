#include "levelanalysis.h"

#include "bass.h"

#include <chrono>

namespace vx {

namespace {

// Calls the event handler whenever this much wall time has passed since the last call.
class EventPacer
{
public:
    EventPacer(const std::function<bool()>& handleEvents, std::chrono::milliseconds interval)
        : handleEvents_(handleEvents), interval_(interval)
    {}
    // False when the caller no longer wants the result.
    bool tick()
    {
        if (!handleEvents_) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < interval_) return true;
        const bool wanted = handleEvents_();
        last_ = std::chrono::steady_clock::now();
        return wanted;
    }

private:
    const std::function<bool()>& handleEvents_;
    const std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

} // namespace

std::optional<MeasuredEnvelope> measureEnvelope(const QByteArray& narrowPath,
                                                const std::function<bool()>& handleEvents,
                                                std::chrono::milliseconds handEventsEvery)
{
    const HSTREAM decoding = BASS_StreamCreateFile(FALSE, narrowPath.constData(), 0, 0, BASS_STREAM_DECODE);
    if (!isStreamHandle(decoding)) return std::nullopt;

    const auto lengthBytes = static_cast<std::uint32_t>(BASS_ChannelGetLength(decoding, BASS_POS_BYTE));
    const double seconds = BASS_ChannelBytes2Seconds(decoding, lengthBytes);
    if (seconds < 0) {
        BASS_StreamFree(decoding);
        return std::nullopt;
    }

    MeasuredEnvelope result;
    result.seconds = static_cast<std::int32_t>(seconds);
    result.levels.resize(static_cast<size_t>(envelopeCount(result.seconds)));
    EventPacer pacer(handleEvents, handEventsEvery);
    bool wanted = true;
    for (auto level = result.levels.begin(); wanted && level != result.levels.end(); ++level) {
        *level = BASS_ChannelGetLevel(decoding);
        wanted = pacer.tick();
    }
    BASS_StreamFree(decoding);
    if (!wanted) return std::nullopt;
    return result;
}

} // namespace vx
