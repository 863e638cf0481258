#include "sndfilesource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sndfile.h>

namespace vx::converter {
namespace {

std::uint32_t littleEndian32(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
}

// The frames a RIFF WAVE file's data chunk announces; 0 when the file is no plain RIFF
// WAVE or leaves the size open (0 or the largest value, as streaming writers do).
std::int64_t announcedFrames(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::int64_t frames = 0;
    unsigned char header[12];
    int blockAlign = 0;
    if (std::fread(header, 1, 12, file) == 12 && !std::memcmp(header, "RIFF", 4) && !std::memcmp(header + 8, "WAVE", 4)) {
        unsigned char chunk[16];
        while (std::fread(chunk, 1, 8, file) == 8) {
            const std::uint32_t size = littleEndian32(chunk + 4);
            if (!std::memcmp(chunk, "fmt ", 4) && size >= 16 && std::fread(chunk, 1, 16, file) == 16) {
                blockAlign = chunk[12] | chunk[13] << 8;
                std::fseek(file, long(size - 16 + (size & 1)), SEEK_CUR);
            } else if (!std::memcmp(chunk, "data", 4)) {
                if (blockAlign > 0 && size != 0 && size != 0xFFFFFFFFu)
                    frames = size / std::uint32_t(blockAlign);
                break;
            } else if (std::fseek(file, long(size + (size & 1)), SEEK_CUR) != 0) {
                break;
            }
        }
    }
    std::fclose(file);
    return frames;
}

} // namespace

std::unique_ptr<SndfileSource> SndfileSource::open(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return nullptr;
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG || info.samplerate <= 0 || info.channels <= 0) {
        sf_close(file);
        return nullptr;
    }
    std::unique_ptr<SndfileSource> source(new SndfileSource(file, {info.samplerate, info.channels}));
    source->framesPresent_ = info.frames;
    source->framesAnnounced_ = announcedFrames(path);
    return source;
}

SndfileSource::~SndfileSource()
{
    sf_close(file_);
}

std::size_t SndfileSource::read(std::int16_t* samples, std::size_t maxFrames)
{
    // Read as float (integer samples scaled to -1..1) and scaled back ourselves:
    // libsndfile's own float-to-short path either truncates to 0 or normalises to the
    // file's peak, and neither keeps the level.
    buffer_.resize(maxFrames * static_cast<std::size_t>(format_.channels));
    const sf_count_t frames = std::max<sf_count_t>(
        0, sf_readf_float(file_, buffer_.data(), static_cast<sf_count_t>(maxFrames)));
    framesRead_ += frames;
    if (frames < static_cast<sf_count_t>(maxFrames) && !atEnd_) {
        // Short of what the header announces, or of what libsndfile found before a read
        // error: the recording ends early.
        atEnd_ = true;
        const std::int64_t present = framesPresent_ < SF_COUNT_MAX / 2 ? framesPresent_ : 0;
        const std::int64_t expected = std::max(framesAnnounced_, present);
        if (framesRead_ < expected)
            damage_.endedEarly(framesRead_, expected);
    }
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(format_.channels);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] =
            static_cast<std::int16_t>(std::lrint(std::clamp(buffer_[i] * 32768.0f, -32768.0f, 32767.0f)));
    return static_cast<std::size_t>(frames);
}

} // namespace vx::converter
