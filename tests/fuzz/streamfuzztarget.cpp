// Fuzz target for the stream opener and the decoders: any bytes as a file, opened as a
// decoding stream (length, every level window, a seek) and as a playback stream played
// on the null output (rate conversion, position, level of what is heard). Rules every
// input keeps:
//  - the level windows walked from the start number the stream's 20 ms windows (its
//    seconds x 50, the last one partial), never more, and each peak is 0..32768;
//  - a seek lands on the whole frame at or before the byte asked for (frames of one or
//    two 16-bit samples), and at the length nothing is left;
//  - a playing stream's position never passes its length.
// A broken rule aborts, so the fuzzer reports it like a crash.

#include "bass.h"
#include "memoryinput.h"
#include "nulloutput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool rule)
{
    if (!rule) std::abort();
}

bool peaksInRange(DWORD level)
{
    return (level & 0xFFFF) <= 32768 && (level >> 16) <= 32768;
}

vx::audio::NullOutput* nullClock()
{
    static vx::audio::NullOutput* clock = [] {
        auto output = std::make_unique<vx::audio::NullOutput>(512);
        vx::audio::NullOutput* raw = output.get();
        vx::audio::installOutput(std::move(output));
        return BASS_Init(-1, 44100, 0, nullptr, nullptr) ? raw : nullptr;
    }();
    return clock;
}

void exerciseDecoding(const std::string& path)
{
    HSTREAM h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    if (!h) return;
    const QWORD length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
    const double seconds = BASS_ChannelBytes2Seconds(h, length);
    require(length % 2 == 0 && seconds >= 0);
    // Bounded: a damaged header may claim hours of audio.
    constexpr int kMaxWindows = 3000;
    int windows = 0;
    for (DWORD level; windows < kMaxWindows && (level = BASS_ChannelGetLevel(h)) != BASS_LEVEL_END; ++windows)
        require(peaksInRange(level));
    if (windows < kMaxWindows) require(std::abs(windows - seconds * 50) <= 1);

    require(BASS_ChannelSetPosition(h, length / 2 + 1, BASS_POS_BYTE));
    const QWORD landed = BASS_ChannelGetPosition(h, BASS_POS_BYTE);
    require(landed <= length / 2 + 1 && length / 2 + 1 - landed < 4 && landed % 2 == 0);
    const DWORD middle = BASS_ChannelGetLevel(h);
    require(middle == BASS_LEVEL_END || peaksInRange(middle));
    require(BASS_ChannelSetPosition(h, length, BASS_POS_BYTE));
    require(BASS_ChannelGetPosition(h, BASS_POS_BYTE) == length);
    require(BASS_ChannelGetLevel(h) == BASS_LEVEL_END);
    BASS_StreamFree(h);
}

void exercisePlayback(const std::string& path)
{
    vx::audio::NullOutput* clock = nullClock();
    if (!clock) return;
    HSTREAM h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    if (!h) return;
    BASS_ChannelSetAttribute(h, BASS_ATTRIB_PAN, -0.5f);
    BASS_ChannelPlay(h, FALSE);
    clock->advanceMs(120);
    BASS_ChannelGetLevel(h);
    BASS_ChannelSetPosition(h, BASS_ChannelGetLength(h, BASS_POS_BYTE) / 3, BASS_POS_BYTE);
    clock->advanceMs(60);
    require(BASS_ChannelGetPosition(h, BASS_POS_BYTE) <= BASS_ChannelGetLength(h, BASS_POS_BYTE));
    BASS_ChannelPause(h);
    BASS_StreamFree(h);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The library opens files by path: hand it an in-memory file.
    const vx::fuzz::MemoryInput input(data, size);
    const std::string path = input.path();
    if (path.empty()) return 0;
    exerciseDecoding(path);
    exercisePlayback(path);
    return 0;
}
