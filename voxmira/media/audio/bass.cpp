// The sixteen library operations: a table of handles, one output, and the mix that the
// output pulls. One lock guards all of it against the output's thread.

#include "bass.h"

#include "audiooutput.h"
#include "nulloutput.h"
#include "sdloutput.h"
#include "stream.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace vx::audio {

namespace {

constexpr DWORD kFirstHandle = 0x10000; // well above 44, where callers see failure

// The one shared state behind the C functions, and the renderer the output pulls from. Two frame
// counters form its clock: mixed is what has been produced and heard() what has reached the
// listener. With mixed at 88200 and heard() at 86000, 2200 frames, about 50 ms at 44100 Hz, still
// wait in the device.
class Library final : public AudioRenderer
{
public:
    std::mutex lock;
    std::map<DWORD, std::unique_ptr<Stream>> streams;
    // Used up by the next BASS_Init, even if its start fails; the one after that opens SDL unless
    // another is installed.
    std::unique_ptr<AudioOutput> pendingOutput;
    std::unique_ptr<AudioOutput> output; // set while initialised
    int rate = 44100;
    std::int64_t mixed = 0; // mix frames rendered since BASS_Init
    // Not reset by BASS_Free, so a handle from an earlier session cannot name a new stream.
    DWORD nextHandle = kFirstHandle;

    Stream* find(DWORD handle)
    {
        auto it = streams.find(handle);
        return it == streams.end() ? nullptr : it->second.get();
    }
    // Reads 0 without an output, which lets decoding streams be queried before BASS_Init. Call it
    // with the lock held, as output can be moved away.
    std::int64_t heard() const { return output ? output->framesHeard() : 0; }

    void render(float* out, int frames) override
    {
        std::lock_guard guard(lock);
        // Streams are mixed into this buffer, so it must start silent; 512 frames are 1024 floats.
        std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
        // Read once, so that every stream in this block is given the same listener time.
        const std::int64_t now = heard();
        for (auto& [handle, stream] : streams)
            if (stream->playing()) stream->mixInto(out, frames, mixed, now);
        // Advanced only after the loop, because mixInto needs the frame number at which this block
        // starts.
        mixed += frames;
    }
};

Library& library()
{
    static Library instance;
    return instance;
}

// Runs `op` on the stream `handle` under the lock, or returns `failure`.
template <typename R, typename Op> R withStream(DWORD handle, R failure, Op op)
{
    // The lock is held until op returns, so the stream cannot be freed meanwhile. The mutex is not
    // recursive: op must not call a BASS function or withStream again.
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    Stream* stream = lib.find(handle);
    return stream ? op(*stream, lib) : failure;
}

} // namespace

void installOutput(std::unique_ptr<AudioOutput> output)
{
    std::lock_guard guard(library().lock);
    library().pendingOutput = std::move(output);
}

} // namespace vx::audio

using vx::audio::Library;
using vx::audio::library;
using vx::audio::Stream;
using vx::audio::withStream;

extern "C" {

DWORD BASS_GetVersion()
{
    return (BASSVERSION << 16) | 0x0001;
}

BOOL BASS_Init(int device, DWORD freq, DWORD, void*, const void*)
{
    Library& lib = library();
    std::unique_ptr<vx::audio::AudioOutput> output;
    {
        std::lock_guard guard(lib.lock);
        if (lib.output || device < -1) return FALSE;
        if (lib.pendingOutput)
            output = std::move(lib.pendingOutput);
        else if (device == 0) // no sound: streams are made and read, nothing is heard
            output = std::make_unique<vx::audio::NullOutput>();
        else
            output = std::make_unique<vx::audio::SdlOutput>();
        lib.rate = freq >= 8000 && freq <= 192000 ? static_cast<int>(freq) : 44100;
        lib.mixed = 0;
    }
    // Started outside the lock: the device thread may render at once.
    if (!output->start(lib.rate, lib)) return FALSE;
    std::lock_guard guard(lib.lock);
    lib.output = std::move(output);
    return TRUE;
}

BOOL BASS_Free()
{
    Library& lib = library();
    std::unique_ptr<vx::audio::AudioOutput> output;
    {
        std::lock_guard guard(lib.lock);
        if (!lib.output) return FALSE;
        // Taken out under the lock, so from here on the library counts as not initialised while
        // stop() runs without the lock.
        output = std::move(lib.output);
    }
    output->stop(); // waits for a running render, which needs the lock
    std::lock_guard guard(lib.lock);
    // Cleared after the stop, when no render can be using them. Decoding streams go too, although
    // they need no device.
    lib.streams.clear();
    return TRUE;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    // Refuses the unsupported forms before file is read as a narrow string.
    if (mem || !file || offset != 0 || length != 0 || (flags & BASS_UNICODE)) return 0;
    const bool decodeOnly = flags & BASS_STREAM_DECODE;
    const std::string path = static_cast<const char*>(file);
    if (path.empty()) return 0;
    Library& lib = library();
    {
        std::lock_guard guard(lib.lock);
        // An early refusal that spares the scan of a file which could not be played anyway.
        if (!decodeOnly && !lib.output) return 0;
    }
    // Opening scans the whole file; the output thread keeps playing meanwhile.
    auto decoder = vx::audio::openStreamDecoder(path);
    if (!decoder) return 0;
    std::lock_guard guard(lib.lock);
    // Asked again because the lock was released during the scan and the output may have gone
    // since.
    if (!decodeOnly && !lib.output) return 0;
    // lib.rate is read under this lock, so a playback stream gets the rate of the output that is
    // open now.
    auto stream = std::make_unique<Stream>(std::move(decoder), decodeOnly, lib.rate);
    const HSTREAM handle = lib.nextHandle++;
    lib.streams.emplace(handle, std::move(stream));
    return handle;
}

BOOL BASS_StreamFree(HSTREAM handle)
{
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    return lib.streams.erase(handle) ? TRUE : FALSE;
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    return withStream(handle, FALSE, [&](Stream& s, Library& lib) -> BOOL {
        // The output is tested first, so a decoding stream opened without a device fails here
        // before play() is reached.
        return lib.output && s.play(restart, lib.heard(), lib.mixed);
    });
}

BOOL BASS_ChannelPause(DWORD handle)
{
    return withStream(handle, FALSE, [](Stream& s, Library& lib) -> BOOL { return s.pause(lib.heard()); });
}

BOOL BASS_ChannelStop(DWORD handle)
{
    return withStream(handle, FALSE, [](Stream& s, Library& lib) -> BOOL { return s.stop(lib.heard()); });
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    return withStream(handle, BASS_ACTIVE_STOPPED, [](Stream& s, Library& lib) {
        // The state depends on heard(), not on what has been mixed, as the end of a stream can be
        // rendered while the listener still has some of it to hear.
        switch (s.state(lib.heard())) {
        case Stream::State::Playing:
            return BASS_ACTIVE_PLAYING;
        case Stream::State::Paused:
            return BASS_ACTIVE_PAUSED;
        default:
            return BASS_ACTIVE_STOPPED;
        }
    });
}

QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode)
{
    // The error value is all 64 bits set, which callers see as -1 after a signed cast.
    if (mode != BASS_POS_BYTE) return static_cast<QWORD>(-1);
    return withStream(handle, static_cast<QWORD>(-1),
                      [](Stream& s, Library&) { return static_cast<QWORD>(s.lengthBytes()); });
}

double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos)
{
    return withStream(handle, -1.0, [&](Stream& s, Library&) { return s.bytesToSeconds(pos); });
}

QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode)
{
    if (mode != BASS_POS_BYTE && mode != BASS_POS_END) return static_cast<QWORD>(-1);
    return withStream(handle, static_cast<QWORD>(-1), [&](Stream& s, Library& lib) {
        return static_cast<QWORD>(mode == BASS_POS_END ? s.endBytes() : s.positionBytes(lib.heard()));
    });
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode)
{
    if (mode != BASS_POS_BYTE && mode != BASS_POS_END) return FALSE;
    return withStream(handle, FALSE, [&](Stream& s, Library& lib) -> BOOL {
        return mode == BASS_POS_END ? s.setEndBytes(pos, lib.heard())
                                    : s.setPositionBytes(pos, lib.heard(), lib.mixed);
    });
}

DWORD BASS_ChannelGetLevel(DWORD handle)
{
    return withStream(handle, BASS_LEVEL_END, [](Stream& s, Library& lib) {
        // The decoding branch consumes data, so two calls in a row measure different windows; the
        // playing branch only looks at what was heard.
        return s.decodeOnly() ? s.nextLevel() : s.heardLevel(lib.heard());
    });
}

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value)
{
    // NaN is the only value unequal to itself. std::clamp would let it through, and it would then
    // spoil the samples it scales.
    if (value != value) return FALSE; // NaN
    return withStream(handle, FALSE, [&](Stream& s, Library&) -> BOOL {
        // Written under the lock render() takes, so a change falls between two blocks and not
        // inside one.
        if (attrib == BASS_ATTRIB_VOL)
            s.volume = std::clamp(value, 0.0f, 1.0f);
        else if (attrib == BASS_ATTRIB_PAN)
            s.pan = std::clamp(value, -1.0f, 1.0f);
        else
            return FALSE;
        return TRUE;
    });
}

BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attrib, float* value)
{
    if (!value) return FALSE;
    return withStream(handle, FALSE, [&](Stream& s, Library&) -> BOOL {
        // Gives the clamped value: after setting a volume of 1.5 this reads 1. An unknown
        // attribute leaves *value untouched.
        if (attrib == BASS_ATTRIB_VOL)
            *value = s.volume;
        else if (attrib == BASS_ATTRIB_PAN)
            *value = s.pan;
        else
            return FALSE;
        return TRUE;
    });
}

} // extern "C"
