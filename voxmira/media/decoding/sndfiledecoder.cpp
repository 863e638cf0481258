#include "sndfiledecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sndfile.h>

namespace vx::decoding {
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
    if (!file) return 0;
    std::int64_t frames = 0;
    unsigned char header[12];
    int blockAlign = 0;
    if (std::fread(header, 1, 12, file) == 12 && !std::memcmp(header, "RIFF", 4) &&
        !std::memcmp(header + 8, "WAVE", 4)) {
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

// Samples libsndfile gives as 16-bit without any rounding: the same values the float
// path gives, without its cost.
bool exactInSixteenBits(int format)
{
    const int subformat = format & SF_FORMAT_SUBMASK;
    return subformat == SF_FORMAT_PCM_S8 || subformat == SF_FORMAT_PCM_U8 || subformat == SF_FORMAT_PCM_16;
}

// Containers and sample formats decoded sample by sample, nothing carried over.
bool uncompressed(int format)
{
    const int container = format & SF_FORMAT_TYPEMASK;
    const int subformat = format & SF_FORMAT_SUBMASK;
    const bool plainContainer = container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX ||
                                container == SF_FORMAT_RF64 || container == SF_FORMAT_W64 ||
                                container == SF_FORMAT_AIFF || container == SF_FORMAT_AU ||
                                container == SF_FORMAT_CAF;
    const bool plainSamples =
        subformat == SF_FORMAT_PCM_S8 || subformat == SF_FORMAT_PCM_U8 || subformat == SF_FORMAT_PCM_16 ||
        subformat == SF_FORMAT_PCM_24 || subformat == SF_FORMAT_PCM_32 || subformat == SF_FORMAT_FLOAT ||
        subformat == SF_FORMAT_DOUBLE || subformat == SF_FORMAT_ULAW || subformat == SF_FORMAT_ALAW;
    return plainContainer && plainSamples;
}

} // namespace

std::unique_ptr<Decoder> SndfileDecoder::open(const std::string& path, const DecodeOptions& options)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) throw DecodeError("the input is a damaged or unsupported WAV file");
    std::unique_ptr<SndfileDecoder> decoder(new SndfileDecoder(file, options.damage));
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG || info.channels <= 0 || info.frames < 0)
        throw DecodeError("the input is a damaged or unsupported WAV file");
    decoder->format_ = {info.samplerate, info.channels};
    decoder->lengthFrames_ = info.frames;
    decoder->roundFromFloat_ = !exactInSixteenBits(info.format);
    decoder->uncompressed_ = uncompressed(info.format);
    decoder->framesAnnounced_ = announcedFrames(path);
    return decoder;
}

SndfileDecoder::~SndfileDecoder()
{
    sf_close(file_);
}

std::int64_t SndfileDecoder::readFrames(std::int16_t* out, std::int64_t frames)
{
    sf_count_t got = 0;
    if (!roundFromFloat_) {
        got = std::max<sf_count_t>(0, sf_readf_short(file_, out, frames));
    } else {
        // Read as float and rounded here: libsndfile's own conversion to 16 bits
        // truncates, and of float data gives 0 or normalises to the file's peak.
        const std::size_t channels = static_cast<std::size_t>(format_.channels);
        floats_.resize(static_cast<std::size_t>(frames) * channels);
        got = std::max<sf_count_t>(0, sf_readf_float(file_, floats_.data(), frames));
        for (std::size_t i = 0; i < static_cast<std::size_t>(got) * channels; ++i)
            out[i] =
                static_cast<std::int16_t>(std::lrint(std::clamp(floats_[i] * 32768.0f, -32768.0f, 32767.0f)));
    }
    nextFrame_ += got;
    if (got < frames && !atEnd_) {
        // Short of what the header announces, or of what libsndfile found before a read
        // error: the recording ends early.
        atEnd_ = true;
        const std::int64_t present = lengthFrames_ < SF_COUNT_MAX / 2 ? lengthFrames_ : 0;
        const std::int64_t expected = std::max(framesAnnounced_, present);
        if (nextFrame_ < expected) {
            regular_ = false;
            if (damage_) damage_->endedEarly(nextFrame_, expected);
        }
    }
    return got;
}

bool SndfileDecoder::seekFrame(std::int64_t frame)
{
    if (sf_seek(file_, frame, SEEK_SET) != frame) return false;
    nextFrame_ = frame;
    atEnd_ = false;
    return true;
}

std::int64_t SndfileDecoder::seekExactFrame(std::int64_t frame)
{
    return uncompressed_ && regular_ && seekFrame(frame) ? frame : -1;
}

} // namespace vx::decoding
