#pragma once
// Playback's streaming sample-rate conversion (libsoxr, high quality) from 16-bit
// frames at the source rate to float frames at the output device's rate, same channel
// count (what the recogniser hears is the speech core's own conversion). The output is
// aligned with the input: output frame k stands for input time k / outRate seconds,
// which is what position reporting relies on.

#include <cstdint>
#include <functional>
#include <vector>

struct soxr;

namespace vx::audio {

class PlaybackResampler
{
public:
    // Pulls up to `frames` source frames into `out`; returns how many, 0 at the end.
    using Source = std::function<std::int64_t(std::int16_t* out, std::int64_t frames)>;

    PlaybackResampler(int inRate, int outRate, int channels, Source source);
    ~PlaybackResampler();
    PlaybackResampler(const PlaybackResampler&) = delete;
    PlaybackResampler& operator=(const PlaybackResampler&) = delete;

    bool valid() const { return soxr_ != nullptr; }

    // Writes up to `frames` frames into `out` (frames x channels floats, full scale 1.0).
    // Fewer only once the source is exhausted and the filter has been flushed.
    std::int64_t produce(float* out, std::int64_t frames);

    // Forgets buffered input, ready for a source that continues elsewhere (after a seek).
    void reset();

private:
    static size_t pull(void* self, const void** data, size_t requested);

    int inRate_, outRate_, channels_;
    Source source_;
    soxr* soxr_ = nullptr;
    std::vector<std::int16_t> input_;
};

} // namespace vx::audio
