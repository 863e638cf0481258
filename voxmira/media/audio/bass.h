#pragma once
// The audio library the player calls: sixteen operations with the names, types and
// contract of BASS 2.4, on libmpg123 (MP3), libsndfile (WAV and the other formats it
// reads) and an output device (SDL2 by default, see audiooutput.h).
//
// Decoded form: every stream is 16-bit signed PCM at the file's own sample rate and
// channel count. Lengths and positions are byte counts of that form (one frame is
// channels x 2 bytes), so BASS_ChannelBytes2Seconds(h, BASS_ChannelGetLength(h, 0))
// is the file's duration.
//
// Handles are 32-bit numbers above 44 (kLastFailureHandle), never reused within a run.
// A call with a freed or unknown handle fails quietly: FALSE/0, or -1 where a number is
// due.
//
// Threads: call from one thread (the user-interface thread). Playback runs on the
// output's own thread; the functions here lock against it.

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using QWORD = std::uint64_t;
using BOOL = int;
using HSTREAM = DWORD;
using HCHANNEL = DWORD;

// Callers take a stream handle at or below this value as a failed open.
inline constexpr HSTREAM kLastFailureHandle = 44;
inline constexpr bool isStreamHandle(HSTREAM handle)
{
    return handle > kLastFailureHandle;
}

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Version 2.4 in the high 16 bits.
inline constexpr DWORD BASSVERSION = 0x204;

// BASS_StreamCreateFile flags.
inline constexpr DWORD BASS_STREAM_DECODE = 0x200000; // decoding only: read by BASS_ChannelGetLevel
inline constexpr DWORD BASS_UNICODE = 0x80000000;     // wide paths: not supported

// BASS_ChannelGetLength/GetPosition/SetPosition mode.
inline constexpr DWORD BASS_POS_BYTE = 0;
// BASS_ChannelSetPosition/GetPosition mode: the byte at which playback ends.
inline constexpr DWORD BASS_POS_END = 0x10;

// BASS_ChannelIsActive results.
inline constexpr DWORD BASS_ACTIVE_STOPPED = 0;
inline constexpr DWORD BASS_ACTIVE_PLAYING = 1;
inline constexpr DWORD BASS_ACTIVE_STALLED = 2; // not produced: file streams never wait for data
inline constexpr DWORD BASS_ACTIVE_PAUSED = 3;

// Channel attributes.
inline constexpr DWORD BASS_ATTRIB_VOL = 2; // 0 silent .. 1 full
inline constexpr DWORD BASS_ATTRIB_PAN = 3; // -1 left only, 0 centre, +1 right only

// BASS_ChannelGetLevel's answer when a decoding stream has no data left.
inline constexpr DWORD BASS_LEVEL_END = 0xFFFFFFFF;

extern "C" {

// 0x02040000 plus a build number in the low half.
DWORD BASS_GetVersion();

// Opens the output device: `device` -1 is the default device, 0 no sound (streams are
// made, read and measured, nothing is heard and playback does not move), `freq` the
// mixing rate (44100). FALSE when no output device can be opened or the library is
// already initialised. `win` and `clsid` are ignored.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, const void* clsid);

// Frees every stream and closes the device.
BOOL BASS_Free();

// Opens a file. Only `mem` FALSE with offset 0 and length 0 (the whole file) is
// supported. `file` is a narrow path (the system's 8-bit encoding, UTF-8 here); wide
// paths (BASS_UNICODE) are refused. With BASS_STREAM_DECODE the stream is for reading
// only and needs no device; otherwise it is a playback stream and BASS_Init must have
// succeeded. Returns the handle, 0 on failure (missing, unreadable, unsupported).
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);

// Ends playback and frees the stream; the handle is invalid afterwards.
BOOL BASS_StreamFree(HSTREAM handle);

// Starts or resumes playback from the current position. A stream that played to its end
// starts again from the beginning, as does any stream with `restart`. Playing an
// already playing stream succeeds and changes nothing.
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);

// Halts playback; the position stays where the listener last heard.
BOOL BASS_ChannelPause(DWORD handle);

// Ends playback; the position stays where the listener last heard, and play resumes there.
BOOL BASS_ChannelStop(DWORD handle);

// BASS_ACTIVE_*; a decoding stream is "playing" while it has data left.
DWORD BASS_ChannelIsActive(DWORD handle);

// Length of the decoded data in bytes (exact: MP3s are scanned on opening). -1 on error.
QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode);

// Seconds of `pos` bytes of the stream's decoded form. Negative on error.
double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);

// Position in decoded bytes. On a playing stream: what the listener hears now (audio
// handed to the device but not yet played is not counted). With BASS_POS_END: the end
// position (the length unless one was set). -1 on error.
QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode);

// Moves to byte `pos` (rounded down to a whole frame; at most the length). Sample
// accurate; playback continues from there.
// With BASS_POS_END (playback streams): playback ends at byte `pos` (rounded down to a
// whole frame; the length or more: the end of the file), exactly, with no frame after
// it mixed. A stream that ends there is stopped with its position at that byte and
// resumes from it on the next play, as after BASS_ChannelStop; only the file's end makes
// the next play start over. The end stays until it is set again.
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode);

// Level word: low 16 bits left peak, high 16 bits right peak, 0..32768 (a mono stream
// carries its peak in both halves). On a decoding stream each call decodes and
// consumes the next 20 ms window (windows are counted from the start of the stream)
// and returns BASS_LEVEL_END when no data is left. On a playing stream it measures the
// 20 ms heard last, before volume and pan. -1 on error or when the stream is not playing.
DWORD BASS_ChannelGetLevel(DWORD handle);

// Volume is clamped to 0..1 and pan to -1..+1; both apply to what is mixed next.
BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value);
BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attrib, float* value);

} // extern "C"
