#pragma once
// Decoder on libmpg123: MPEG-1, -2 and -2.5 audio, Layers I to III, CBR and VBR, with or
// without Xing/Info and ID3 tags. Gapless (encoder delay and padding removed when a
// LAME tag says so). The length is found by scanning every frame on opening, so it is
// exact also for VBR files without a Xing header, and seeking is sample accurate.

#include "decoder.h"

#include <cstdio>

struct mpg123_handle_struct;

namespace vx::audio {

class Mpg123Decoder final : public Decoder
{
public:
    static std::unique_ptr<Decoder> open(const std::string& path);
    ~Mpg123Decoder() override;

protected:
    std::int64_t readFrames(std::int16_t* out, std::int64_t frames) override;
    bool seekFrame(std::int64_t frame) override;

private:
    Mpg123Decoder(mpg123_handle_struct* handle, std::FILE* file) : handle_(handle), file_(file) {}
    mpg123_handle_struct* handle_;
    std::FILE* file_;
};

} // namespace vx::audio
