#pragma once
// Decoder on libmpg123: MPEG-1, -2 and -2.5 audio, Layers I to III, CBR and VBR, with or
// without Xing/Info and ID3 tags, gapless (encoder delay and padding removed where an
// encoder's tag gives them). The format is that of the first frame.
//
// Decoded frame by frame: past a damaged stretch the decoder searches on for the next
// frame however far away it is, and frames of another rate or channel count (false
// frames read from garbage) are dropped; both are told as skipped bytes. An ID3v2
// header whose size runs past the end of the file (one written into the middle of a
// recording) is such damage too, not a tag that swallows the rest. A frame cut off
// at the end, or fewer frames than an Info tag announces, is told as an early end.
//
// Opened seekable, the file is scanned once on opening, so the length is exact (also
// for VBR files without a Xing header) and seeking sample accurate. Positions then
// follow the scan's count of frames: a dropped frame leaves a frame of silence in its
// place, and data that ends before the counted length is made up with silence, so a
// damaged file also delivers its length and seeks where a straight read arrives.
//
// Exact resumption (seekExactly) is offered for MPEG-1 Layer III opened seekable. What a
// frame decodes to depends on earlier frames: the bit reservoir (up to 511 bytes of
// earlier frames' data, at most 9 frames back at the lowest bit rate), the overlap of the
// previous granule, and the synthesis filter's ring of 16 slots, which moves one slot
// per 32 samples and whose position changes how the filter sums (the last bit of a
// sample can differ). Decoding therefore starts 16 to 31 frames before the target, at a
// frame number divisible by 16, where a straight read has the ring in the same slot.
// MPEG-2 and 2.5 (one granule per frame) keep state beyond that which was not pinned
// down: decoded mono files differ in single samples even so, so they are not offered.

#include "decoder.h"

#include <cstdio>
#include <sys/types.h>
#include <vector>

struct mpg123_handle_struct;

namespace vx::decoding {

class Mpg123Decoder final : public Decoder
{
public:
    // Throws DecodeError when the file holds no MPEG audio frame.
    static std::unique_ptr<Decoder> open(const std::string& path, const DecodeOptions& options);
    ~Mpg123Decoder() override;

    // What libmpg123 reads through: the file and its size.
    struct Input
    {
        std::FILE* file;
        off_t size;
    };

protected:
    std::int64_t readFrames(std::int16_t* out, std::int64_t frames) override;
    bool seekFrame(std::int64_t frame) override;
    std::int64_t seekExactFrame(std::int64_t frame) override;

private:
    Mpg123Decoder(mpg123_handle_struct* handle, std::FILE* file, const DecodeOptions& options);

    // Decodes the next frame of the stream's format into pending_; false at the end.
    bool decodeNextFrame();
    // Up to one frame of silence into pending_, in place of a frame that is missing.
    bool silence(std::int64_t frames);
    void skipped(std::int64_t bytes);
    void endedEarly(std::int64_t statedFrames);
    void noteEnd();
    void forgetPending();

    mpg123_handle_struct* handle_;
    std::FILE* file_;
    Input input_;
    DamageReport* damage_;
    bool scanned_;
    bool exactlyResumable_ = false; // MPEG-1 Layer III, scanned
    int firstVersion_ = 0;          // of the first frame, which later frames must match
    int firstLayer_ = 0;
    bool damageMet_ = false;
    bool ended_ = false;
    bool frameFormatMatches_ = true;
    off_t expectedFramePosition_ = -1;  // input byte where the next frame should start
    std::int64_t decodedFrames_ = 0;    // output frames decoded so far, pending_ included
    std::int64_t announcedFrames_ = 0;  // by the stream's Info tag; 0 when it has none
    std::vector<std::int16_t> silence_; // one frame's worth, when scanned
    const std::int16_t* pending_ = nullptr;
    std::int64_t pendingFrames_ = 0;
};

} // namespace vx::decoding
