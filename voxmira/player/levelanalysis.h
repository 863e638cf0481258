#pragma once
// Measures a recording into its level envelope with the decoder and the windows of the
// audio library's decoding stream: entry i is the peak of 20 ms window i, N = whole
// seconds x 50 + 1 entries (the last is the end-of-data word when the length is a whole
// number of seconds), word for word what BASS_ChannelGetLevel gives from the start.
//
// Runs on the calling (user-interface) thread. A recording of two minutes or more has
// its second half measured meanwhile on a worker thread, on a second decoder that takes
// over exactly where a straight read would stand (Decoder::seekExactly); where the file
// offers no such point, or either read meets anything irregular, the calling thread
// measures the second half itself. The calling thread hands control to `handleEvents`
// whenever `handEventsEvery` of wall time has passed (10 ms by default; 0 means after
// every window, and every millisecond while it waits for the worker), so windows stay
// responsive; it fills only its own result, so whatever runs inside `handleEvents`
// cannot make it write elsewhere. `handleEvents` returns false when the result is no
// longer wanted (another load took over); the analysis then stops at once, stopping
// and joining the worker, and gives nothing.

#include "levelenvelope.h"

#include <QByteArray>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace vx {

inline constexpr std::chrono::milliseconds kHandEventsEvery{10};

struct MeasuredEnvelope
{
    std::vector<LevelWord> levels;
    std::int32_t seconds = 0; // decoded duration truncated toward zero
};

// Empty when the file does not open as a decoding stream, or when abandoned.
// `narrowPath` is in the system's 8-bit encoding, as the library takes it.
std::optional<MeasuredEnvelope> measureEnvelope(const QByteArray& narrowPath,
                                                const std::function<bool()>& handleEvents = {},
                                                std::chrono::milliseconds handEventsEvery = kHandEventsEvery);

} // namespace vx
