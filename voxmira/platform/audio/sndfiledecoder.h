#pragma once
// Decoder on libsndfile: WAV (8/16/24/32-bit integer and float PCM, A-law, mu-law,
// ADPCM) and the other containers libsndfile reads, converted to 16-bit frames.

#include "decoder.h"

#include <sndfile.h>
#include <vector>

namespace vx::audio {

class SndfileDecoder final : public Decoder
{
public:
    static std::unique_ptr<Decoder> open(const std::string& path);
    ~SndfileDecoder() override;

protected:
    std::int64_t readFrames(std::int16_t* out, std::int64_t frames) override;
    bool seekFrame(std::int64_t frame) override;

private:
    explicit SndfileDecoder(SNDFILE* file) : file_(file) {}
    SNDFILE* file_;
    bool floatData_ = false;
    std::vector<float> floats_;
};

} // namespace vx::audio
