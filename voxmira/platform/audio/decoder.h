#pragma once
// A source of decoded audio: 16-bit signed interleaved frames at the file's own rate
// and channel count (1 or 2). One instance is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

namespace vx::audio {

class Decoder
{
public:
    virtual ~Decoder() = default;

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    // Exact number of frames the decoder delivers from the start (scanned, not estimated).
    std::int64_t lengthFrames() const { return lengthFrames_; }
    // Frame index of the next frame read() returns.
    std::int64_t position() const { return position_; }

    // Reads up to `frames` frames into `out` (frames x channels samples). Returns the
    // number read; 0 at the end of the data or on a decoding error (a damaged file
    // therefore ends early, it never fails later calls).
    std::int64_t read(std::int16_t* out, std::int64_t frames);

    // Moves to `frame` (0..lengthFrames()), sample accurate. False leaves the position
    // undefined but valid for reading.
    bool seek(std::int64_t frame);

protected:
    virtual std::int64_t readFrames(std::int16_t* out, std::int64_t frames) = 0;
    virtual bool seekFrame(std::int64_t frame) = 0;

    int rate_ = 0;
    int channels_ = 0;
    std::int64_t lengthFrames_ = 0;

private:
    std::int64_t position_ = 0;
};

// Opens `path` (8-bit encoding) with the decoder its contents call for: libsndfile for
// RIFF/RF64/AIFF/FLAC/Ogg containers, libmpg123 otherwise. Null when neither can decode
// it, or when it has more than two channels or a rate outside 1 to 384 kHz.
std::unique_ptr<Decoder> openDecoder(const std::string& path);

} // namespace vx::audio
