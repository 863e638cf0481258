/*
 * Averages the channels of each frame and turns the result into 16-bit samples, through libsoxr
 * or, at 16 kHz, by scaling alone. The constructor decides which by leaving soxr_ null or not, and
 * convert() and flush() go by that pointer. libsoxr may hold samples back between calls to
 * process(), so flush() has to follow the last one.
 */
#include "resampler.h"

#include <algorithm>
#include <cmath>
#include <soxr.h>
#include <stdexcept>
#include <string>

namespace vx::speechcore {
namespace {

// 0.5 becomes 16384 and -1 becomes -32768, while 1 would give 32768 and is clamped to 32767.
std::int16_t toSample(float value)
{
    const float scaled = std::nearbyint(value * 32768.0f);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

} // namespace

Resampler::Resampler(double inputRate, int channels) : inputRate_(inputRate), channels_(channels)
{
    // Written as a negated range so that a rate that is not a number is refused too: every
    // comparison with it is false.
    if (!(inputRate >= 1000.0 && inputRate <= 1e6) || channels < 1 || channels > 64)
        throw std::runtime_error("unsupported audio format (" + std::to_string(inputRate) + " Hz, " +
                                 std::to_string(channels) + " channels)");
    if (inputRate == outputRate) return;
    soxr_error_t error = nullptr;
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_INT16_I);
    // libsoxr dithers 16-bit output with noise seeded from the clock by default: the
    // same recording would then be heard differently on every run.
    io.flags |= SOXR_NO_DITHER;
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_ = soxr_create(inputRate, outputRate, 1, &error, &io, &quality, nullptr);
    if (error) throw std::runtime_error(std::string("cannot convert the sample rate: ") + error);
}

Resampler::~Resampler()
{
    soxr_delete(soxr_);
}

void Resampler::process(const float* frames, std::size_t frameCount, std::vector<std::int16_t>& out)
{
    // A member, so that its memory is reused from call to call.
    mono_.resize(frameCount);
    for (std::size_t f = 0; f < frameCount; ++f) {
        const float* frame = frames + f * channels_;
        float sum = 0.0f;
        for (int c = 0; c < channels_; ++c)
            sum += frame[c];
        mono_[f] = sum / static_cast<float>(channels_);
    }
    convert(mono_.data(), frameCount, out);
}

void Resampler::flush(std::vector<std::int16_t>& out)
{
    if (soxr_) convert(nullptr, 0, out); // a null input tells libsoxr the stream has ended
}

void Resampler::convert(const float* mono, std::size_t count, std::vector<std::int16_t>& out)
{
    if (!soxr_) {
        std::transform(mono, mono + count, std::back_inserter(out), toSample);
        return;
    }
    // The expected output plus some spare: 441 samples at 44100 Hz give 160 + 256 = 416. A flush
    // has a count of 0 and so gets 256 per round, with the loop fetching the rest.
    const std::size_t room = static_cast<std::size_t>(count * outputRate / inputRate_) + 256;
    std::size_t consumed = 0;
    for (;;) {
        const std::size_t start = out.size();
        // Grown by the full room so libsoxr can write in place, then cut back to what it produced;
        // what out held before stays.
        out.resize(start + room);
        std::size_t used = 0;
        std::size_t produced = 0;
        const float* input = mono ? mono + consumed : nullptr;
        soxr_process(soxr_, input, mono ? count - consumed : 0, &used, out.data() + start, room, &produced);
        out.resize(start + produced);
        consumed += used;
        // Go on while the buffer came back full (more output waiting) or input is left.
        if (produced < room && (!mono || consumed >= count)) break;
    }
}

} // namespace vx::speechcore
