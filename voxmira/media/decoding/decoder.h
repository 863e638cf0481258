#pragma once
// The one decoding layer of the converter, the speech core and the audio library: a
// sound file decoded to interleaved signed 16-bit frames at its own rate and channel
// count. Plain C++ on libmpg123 and libsndfile.
//
// Which library decodes a file is decided by its content, not its name: the containers
// libsndfile reads (WAV as RIFF, RIFX, RF64 or BW64, Wave64, AIFF, FLAC, Ogg, CAF, AU) go
// to it, everything else to libmpg123, which finds MPEG audio behind tags and junk.
//
// Damaged input is handled alike for every caller: decoding goes on through damaged
// stretches and keeps all that decodes (an MP3 is searched on for its next frame however
// far away; frames of another rate or channel count, read from garbage, are dropped),
// and every stretch skipped and an early end are told to the caller's DamageReport.
// Opening fails only when nothing in the file can be decoded.
//
// One instance is used by one thread at a time.

#include "damagereport.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace vx::decoding {

struct PcmFormat
{
    int sampleRate = 0; // frames per second
    int channels = 0;
};

// Where the callers' needs differ on purpose.
struct DecodeOptions
{
    // The length is known exactly on opening and seek() is sample accurate: an MP3 is
    // scanned once when opened (the player draws, positions and seeks). Without it the
    // file is read once from its start (the converter, the speech core), and
    // lengthFrames() is only what the file announces.
    bool seekable = false;
    // More channels than this are refused; 0 takes any count (the converter keeps them
    // all, the player mixes one or two).
    int maxChannels = 0;
    // Told about damage as reading meets it; null when nobody listens. It must outlive
    // the decoder.
    DamageReport* damage = nullptr;
};

// A file of which nothing can be decoded, with a sentence for the user ("the input is
// neither a WAV nor an MP3 recording").
class DecodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Decoder
{
public:
    virtual ~Decoder() = default;

    PcmFormat format() const { return format_; }
    int rate() const { return format_.sampleRate; }
    int channels() const { return format_.channels; }

    // Frames from the start. Opened seekable: exactly the frames read() delivers from
    // the start. Otherwise what the file announces, or an estimate.
    std::int64_t lengthFrames() const { return lengthFrames_; }
    // Frame index of the next frame read() returns.
    std::int64_t position() const { return position_; }

    // Reads up to `frames` frames into `out` (frames x channels samples) and returns how
    // many it wrote; 0 only at the end of the data. Damage is decoded through and told;
    // input that cannot be read any further ends there. Never throws, and a damaged
    // file never makes a later call fail.
    std::int64_t read(std::int16_t* out, std::int64_t frames);

    // Moves to `frame` (0..lengthFrames()), sample accurate when opened seekable. False
    // leaves the position undefined but valid for reading.
    bool seek(std::int64_t frame);

    // Taking over from a straight read (a long file measured in two parts at once): moves
    // to the last frame at or before `frame` from which read() gives, bit for bit, what a
    // straight read from the start gives there, and returns it; -1 where this decoder
    // promises no such frame (the position is then undefined). Offered for uncompressed
    // PCM, and for MPEG-1 Layer III opened seekable. The promise holds for regular input:
    // while regular() stays true on this decoder and on the straight one.
    std::int64_t seekExactly(std::int64_t frame);

    // False once reading met damage (a skipped stretch, an early end) or, in MPEG audio, a
    // frame unlike the first (another version or layer, free format).
    bool regular() const { return regular_; }

protected:
    virtual std::int64_t readFrames(std::int16_t* out, std::int64_t frames) = 0;
    virtual bool seekFrame(std::int64_t frame) = 0;
    // The frame seekExactly() lands on, or -1.
    virtual std::int64_t seekExactFrame(std::int64_t /*frame*/) { return -1; }

    PcmFormat format_;
    std::int64_t lengthFrames_ = 0;
    bool regular_ = true;

private:
    std::int64_t position_ = 0;
};

// True when the file begins as one of the containers libsndfile reads (a WAV, AIFF,
// FLAC, ...), by its first four bytes; false for anything else, MPEG audio included.
bool isSndfileContainer(const std::string& path);

// Opens `path` (its bytes as the file system takes them) with the library its content
// calls for. Throws DecodeError when it is no regular file or cannot be opened, when
// neither library finds audio in it, when it claims a rate outside 1 to 384 kHz (only
// damaged headers do) or has more channels than options.maxChannels.
std::unique_ptr<Decoder> openDecoder(const std::string& path, const DecodeOptions& options = {});

} // namespace vx::decoding
