#pragma once
// UnitMp3DataUtil: cuts MPEG audio files without decoding them. The walker steps
// through a source one frame at a time, keeps a running time of the frames'
// durations, and copies the whole frames whose running time falls inside a window.
// Plus the two folder routines the export and the player's start-up use.
//
// Streams belong to the caller, which opens, places and closes them; nothing here
// keeps state between calls. Times are milliseconds, counted from where a walk begins.

#include "bytestream.h"

#include <cstdint>
#include <string>

namespace vx::mp3 {

enum class StepKind
{
    AudioFrame, // an MPEG audio frame, copied or passed
    Id3Tag,     // an ID3v2 tag (10 + size bytes), wherever it stands
    XingFrame,  // a frame with "Xing" at its byte 36: passed, never copied
    NonFrame,   // four bytes that begin no tag and no usable frame header
    DamagedTag, // an ID3v2 header whose size runs past the end of the source
};

struct Mp3Step
{
    StepKind kind = StepKind::NonFrame;
    std::int32_t length = 0;  // bytes of the audio frame; 0 for every other kind
    double durationMs = 0;    // duration of the audio frame; 0 for every other kind
    std::int64_t skipped = 0; // DamagedTag: bytes passed, from the header to the next frame
};

// One step of the walk at the source's position, which it leaves on the first byte
// after what it consumed. An audio frame is copied to the destination (one read, one
// write of its exact length) when `copy` is set, else passed by seeking; a frame cut
// short by the end of the source throws StreamError when copied. Four bytes that
// neither begin "ID3" nor a header with a table entry (see decodeFrameHeader) are a
// non-frame group: consumed, nothing reported; the walk never searches byte by byte,
// but for one kind of damage: an ID3v2 header whose size runs past the end of the
// source (a tag's header written into the middle of a recording) would swallow all
// that follows, so it is a DamagedTag step instead, which leaves the source on the
// next frame (the first header, searched byte by byte, that a second header of the
// same version, layer and rate follows, or that ends the source) or at the end.
Mp3Step ReadMp3Frame(ByteSource& source, ByteSink& destination, bool copy);

// Walks from the source's position and copies to the destination's position exactly
// the audio frames whose running time t at their first byte satisfies
// startMs < t < startMs + lengthMs. Stops when at most four bytes are left or the
// running time reaches the window's end. Returns the walked time (whole milliseconds
// of every frame walked, those before the window included); `copiedMs`, when given,
// receives the duration of the frames copied.
std::int32_t CopyMp3Range(ByteSource& source, ByteSink& destination, std::int32_t startMs,
                          std::int32_t lengthMs, double* copiedMs = nullptr);

// The integer part of a running time, as CopyMp3Range returns it.
std::int32_t walkedMilliseconds(double runningMs);

// True when a folder exists at `path` (a symbolic link to a folder counts).
bool DirExists(const std::string& path);

// Creates the folder with every missing parent; the outcome is not reported (a
// failure shows when the folder is used).
void ForceDir(const std::string& path);

} // namespace vx::mp3
