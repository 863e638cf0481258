/*
 * Puts bounds checks and one shared frame position around the concrete decoders, and picks the
 * decoder a file gets. openDecoder() chooses by the first four bytes, then vets the format the
 * opened decoder reports before handing it out. Later reads and seeks pass through here to the
 * decoder's own hooks, and position_ moves only once a hook has reported its result.
 */
#include "decoder.h"

#include "mpg123decoder.h"
#include "sndfiledecoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace vx::decoding {

std::int64_t Decoder::read(std::int16_t* out, std::int64_t frames)
{
    if (frames <= 0) return 0;
    // An error reported as a negative count becomes 0, so position_ never moves backwards.
    const std::int64_t got = std::max<std::int64_t>(0, readFrames(out, frames));
    position_ += got;
    return got;
}

bool Decoder::seek(std::int64_t frame)
{
    // The end itself is a valid target: with 1000 frames, 1000 is accepted and 1001 refused.
    if (frame < 0 || frame > lengthFrames_) return false;
    if (!seekFrame(frame)) return false;
    position_ = frame;
    return true;
}

std::int64_t Decoder::seekExactly(std::int64_t frame)
{
    if (frame < 0 || frame > lengthFrames_) return -1;
    const std::int64_t landed = seekExactFrame(frame);
    // The landing may lie before the request: for 50000 an MP3 aims at MPEG frame 50000 / 1152 =
    // 43. position_ takes the frame reached, and the caller reads on from there.
    if (landed >= 0) position_ = landed;
    return landed;
}

// The containers libsndfile reads; everything else goes to libmpg123, which finds MPEG
// frames after tags and junk.
bool isSndfileContainer(const std::string& path)
{
    char magic[4] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const std::size_t got = std::fread(magic, 1, sizeof magic, file);
    std::fclose(file);
    // A file too short for four bytes matches no container and goes to libmpg123.
    if (got < sizeof magic) return false;
    for (const char* container :
         {"RIFF", "RIFX", "RF64", "BW64", "riff", "FORM", "fLaC", "OggS", "caff", ".snd"})
        if (std::memcmp(magic, container, sizeof magic) == 0) return true;
    return false;
}

namespace {

// Rates outside what recordings use come only from damaged headers; they would make
// 20 ms windows empty or buffers huge.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

} // namespace

std::unique_ptr<Decoder> openDecoder(const std::string& path, const DecodeOptions& options)
{
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0)
        throw DecodeError(std::string("cannot open the input: ") + std::strerror(errno));
    // Tested before anything opens the path, because opening a FIFO for reading would block until
    // a writer appears.
    if (!S_ISREG(status.st_mode)) throw DecodeError("the input is not a file");

    std::unique_ptr<Decoder> decoder;
    if (isSndfileContainer(path))
        decoder = SndfileDecoder::open(path, options);
    else
        decoder = Mpg123Decoder::open(path, options);

    // The format is known only after opening; a throw below destroys the decoder, which closes its
    // file.
    const PcmFormat format = decoder->format();
    if (format.sampleRate < kMinRate || format.sampleRate > kMaxRate)
        throw DecodeError("the input claims a sample rate of " + std::to_string(format.sampleRate) +
                          " Hz, which no recording has");
    if (options.maxChannels > 0 && format.channels > options.maxChannels)
        throw DecodeError("the input has " + std::to_string(format.channels) + " channels, more than " +
                          std::to_string(options.maxChannels));
    return decoder;
}

} // namespace vx::decoding
