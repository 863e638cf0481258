#include "decoder.h"

#include "mpg123decoder.h"
#include "sndfiledecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vx::audio {

std::int64_t Decoder::read(std::int16_t* out, std::int64_t frames)
{
    frames = std::min(frames, lengthFrames_ - position_);
    if (frames <= 0) return 0;
    std::int64_t got = readFrames(out, frames);
    if (got < 0) got = 0;
    position_ += got;
    return got;
}

bool Decoder::seek(std::int64_t frame)
{
    if (frame < 0 || frame > lengthFrames_) return false;
    if (!seekFrame(frame)) return false;
    position_ = frame;
    return true;
}

namespace {

// Containers libsndfile reads; everything else goes to libmpg123, which finds MPEG
// frames after tags and junk.
bool looksLikeSndfileContainer(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char magic[4] = {};
    size_t got = std::fread(magic, 1, sizeof magic, f);
    std::fclose(f);
    if (got < sizeof magic) return false;
    for (const char* m : {"RIFF", "RIFX", "RF64", "FORM", "fLaC", "OggS"})
        if (std::memcmp(magic, m, 4) == 0) return true;
    return false;
}

// Rates outside what recordings use come only from damaged headers; they would make
// 20 ms windows empty or buffers huge.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

bool usable(const std::unique_ptr<Decoder>& d)
{
    return d && d->rate() >= kMinRate && d->rate() <= kMaxRate &&
           (d->channels() == 1 || d->channels() == 2) && d->lengthFrames() >= 0;
}

} // namespace

std::unique_ptr<Decoder> openDecoder(const std::string& path)
{
    std::unique_ptr<Decoder> decoder;
    if (looksLikeSndfileContainer(path))
        decoder = SndfileDecoder::open(path);
    else
        decoder = Mpg123Decoder::open(path);
    if (!usable(decoder)) return nullptr;
    return decoder;
}

} // namespace vx::audio
