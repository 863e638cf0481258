#include "levelanalysis.h"

#include "levelwindow.h"
#include "stream.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <stop_token>
#include <system_error>
#include <thread>

namespace vx {

namespace {

// Recordings at least this long have their second half measured on a thread of its
// own; shorter ones take less than a tenth of a second in one piece.
constexpr std::int32_t kSplitFromSeconds = 120;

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

// The duration as the audio library reports it: from the low 32 bits of the length in
// bytes, truncated to whole seconds.
std::int32_t wholeSeconds(const decoding::Decoder& decoder)
{
    const auto frameBytes = static_cast<std::uint32_t>(decoder.channels() * 2);
    const auto lengthBytes = static_cast<std::uint32_t>(decoder.lengthFrames() * frameBytes);
    return static_cast<std::int32_t>(static_cast<double>(lengthBytes / frameBytes) / decoder.rate());
}

// Measures windows [first, levels.size()) of the file on a decoder of its own, taken
// over exactly where a straight read of `straight` stands at window `first`. False,
// with the windows left unfinished, when the file offers no such point, reading met
// anything irregular, the file is no longer the one `straight` reads, or a stop was
// requested.
bool measureRest(const std::string& path, const decoding::PcmFormat straight, std::int64_t straightLength,
                 std::size_t first, std::vector<LevelWord>& levels, std::stop_token stop)
{
    const std::unique_ptr<decoding::Decoder> decoder = audio::openStreamDecoder(path);
    if (!decoder || decoder->rate() != straight.sampleRate || decoder->channels() != straight.channels ||
        decoder->lengthFrames() != straightLength)
        return false;
    const std::int64_t start = audio::levelWindowStart(static_cast<std::int64_t>(first), decoder->rate());
    audio::LevelWindowReader windows(*decoder);
    if (decoder->seekExactly(start) < 0 || !windows.skipTo(start)) return false;
    for (std::size_t w = first; w < levels.size(); ++w) {
        if (stop.stop_requested()) return false;
        levels[w] = windows.next();
    }
    return decoder->regular();
}

} // namespace

std::optional<MeasuredEnvelope> measureEnvelope(const QByteArray& narrowPath,
                                                const std::function<bool()>& handleEvents,
                                                std::chrono::milliseconds handEventsEvery)
{
    const std::string path = narrowPath.toStdString();
    const std::unique_ptr<decoding::Decoder> decoder = audio::openStreamDecoder(path);
    if (!decoder) return std::nullopt;

    MeasuredEnvelope result;
    result.seconds = wholeSeconds(*decoder);
    std::vector<LevelWord>& levels = result.levels;
    levels.resize(static_cast<std::size_t>(envelopeCount(result.seconds)));
    EventPacer pacer(handleEvents, handEventsEvery);
    audio::LevelWindowReader windows(*decoder);
    auto measure = [&](std::size_t from, std::size_t to) {
        for (std::size_t w = from; w < to; ++w) {
            levels[w] = windows.next();
            if (!pacer.tick()) return false;
        }
        return true;
    };

    // A long recording: the second half on a worker thread, the first half here, then
    // wait for the worker with events handled. The worker is stopped and joined on
    // every way out.
    const std::size_t half = result.seconds >= kSplitFromSeconds ? levels.size() / 2 : levels.size();
    std::packaged_task<bool(std::stop_token)> secondHalf(
        [&, format = decoder->format(), length = decoder->lengthFrames()](std::stop_token stop) {
            return measureRest(path, format, length, half, levels, stop);
        });
    std::future<bool> secondHalfMeasured = secondHalf.get_future();
    std::jthread worker;
    try {
        if (half < levels.size()) worker = std::jthread(std::move(secondHalf));
    } catch (const std::system_error&) { // no thread to be had: all of it here
    }

    if (!measure(0, half)) return std::nullopt;
    bool restDone = false;
    if (worker.joinable()) {
        const auto wait = std::max(handEventsEvery, std::chrono::milliseconds(1));
        while (secondHalfMeasured.wait_for(wait) != std::future_status::ready)
            if (!pacer.tick()) return std::nullopt;
        // The worker's windows count only when the straight read up to them was regular too.
        restDone = secondHalfMeasured.get() && decoder->regular();
    }
    if (!restDone && !measure(half, levels.size())) return std::nullopt;
    return result;
}

} // namespace vx
