#pragma once
// Turns audio of any rate and channel count into what the recogniser hears:
// 16 kHz, mono, signed 16-bit samples.
//
// Input is interleaved float frames (full scale -1..1); channels are averaged, then
// libsoxr converts the rate, rounding without dither, so the same input always gives
// the same samples. 16 kHz input skips libsoxr, so 16-bit 16 kHz mono audio passes
// through unchanged. Not thread-safe; one object per stream.

#include <cstddef>
#include <cstdint>
#include <vector>

struct soxr;

namespace vx::speechcore {

class Resampler
{
public:
    static constexpr int outputRate = 16000;

    // Throws std::runtime_error when the rate or channel count is unusable.
    Resampler(double inputRate, int channels);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Appends the converted samples of frameCount interleaved frames to out.
    void process(const float* frames, std::size_t frameCount, std::vector<std::int16_t>& out);

    // Appends what the rate converter still holds; call once at the end of the stream.
    void flush(std::vector<std::int16_t>& out);

private:
    void convert(const float* mono, std::size_t count, std::vector<std::int16_t>& out);

    double inputRate_;
    int channels_;
    soxr* soxr_ = nullptr; // null when no rate conversion is needed
    std::vector<float> mono_;
};

} // namespace vx::speechcore
