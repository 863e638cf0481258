/*
 * Reads audio through libsndfile and hands it on as 16-bit frames. Opening records rate, channel
 * count and length, and notes whether the samples are floating point; readFrames takes its
 * conversion path from that note.
 */
#include "sndfiledecoder.h"

#include <algorithm>
#include <cmath>

namespace vx::audio {

std::unique_ptr<Decoder> SndfileDecoder::open(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return nullptr;
    // The decoder owns the handle from here on, so a file refused by the next check is closed by
    // the destructor.
    std::unique_ptr<SndfileDecoder> decoder(new SndfileDecoder(file));
    if (info.samplerate <= 0 || info.channels < 1 || info.channels > 2 || info.frames < 0) return nullptr;
    decoder->rate_ = info.samplerate;
    decoder->channels_ = info.channels;
    decoder->lengthFrames_ = info.frames;
    const int subformat = info.format & SF_FORMAT_SUBMASK;
    decoder->floatData_ = subformat == SF_FORMAT_FLOAT || subformat == SF_FORMAT_DOUBLE;
    return decoder;
}

SndfileDecoder::~SndfileDecoder()
{
    sf_close(file_);
}

std::int64_t SndfileDecoder::readFrames(std::int16_t* out, std::int64_t frames)
{
    if (!floatData_) return sf_readf_short(file_, out, frames);
    // Float data: 1.0 is full scale (32768); values beyond it clip instead of wrapping.
    floats_.resize(static_cast<size_t>(frames) * channels_);
    // Counts are in frames, so stereo data fills two samples for each one.
    const sf_count_t got = sf_readf_float(file_, floats_.data(), frames);
    for (sf_count_t i = 0; i < got * channels_; ++i) {
        const float f = floats_[i] * 32768.0f;
        // Clamped before the narrowing: 1.0 scales to 32768, one above the largest sample, and
        // becomes 32767.
        out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(f, -32768.0f, 32767.0f)));
    }
    return got;
}

bool SndfileDecoder::seekFrame(std::int64_t frame)
{
    return sf_seek(file_, frame, SEEK_SET) == frame;
}

} // namespace vx::audio
