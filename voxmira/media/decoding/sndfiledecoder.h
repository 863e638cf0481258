#pragma once
// Decoder on libsndfile: WAV (integer PCM of any width, float, A-law, mu-law, ADPCM) and
// the other containers libsndfile reads, as 16-bit frames. Integer PCM of up to 16 bits
// is taken as it is; wider and floating-point samples are scaled to 16 bits and
// rounded (-1..1 is full scale, clipped beyond). A file shorter than its header
// announces, or one that cannot be read to its end, gives what it has and is told to
// end early. Uncompressed PCM (integer, float, A-law, mu-law in WAV, AIFF, AU, CAF) is
// decoded sample by sample, so every frame is an exact resumption point.

#include "decoder.h"

#include <vector>

struct sf_private_tag;

namespace vx::decoding {

class SndfileDecoder final : public Decoder
{
public:
    // Throws DecodeError when libsndfile cannot read the file, or when it holds MPEG
    // audio, which goes through libmpg123 instead.
    static std::unique_ptr<Decoder> open(const std::string& path, const DecodeOptions& options);
    ~SndfileDecoder() override;

protected:
    std::int64_t readFrames(std::int16_t* out, std::int64_t frames) override;
    bool seekFrame(std::int64_t frame) override;
    std::int64_t seekExactFrame(std::int64_t frame) override;

private:
    SndfileDecoder(sf_private_tag* file, DamageReport* damage) : file_(file), damage_(damage) {}

    sf_private_tag* file_;
    DamageReport* damage_;
    bool roundFromFloat_ = false;
    bool uncompressed_ = false;
    std::int64_t nextFrame_ = 0;
    std::int64_t framesAnnounced_ = 0; // by a RIFF header's data chunk; 0 when unknown
    bool atEnd_ = false;
    std::vector<float> floats_;
};

} // namespace vx::decoding
