#include "playbackresampler.h"

#include <soxr.h>

namespace vx::audio {

namespace {
constexpr size_t kMaxInputFrames = 2048;
}

PlaybackResampler::PlaybackResampler(int inRate, int outRate, int channels, Source source)
    : inRate_(inRate), outRate_(outRate), channels_(channels), source_(std::move(source)),
      input_(kMaxInputFrames * static_cast<size_t>(channels))
{
    reset();
}

PlaybackResampler::~PlaybackResampler()
{
    if (soxr_) soxr_delete(soxr_);
}

void PlaybackResampler::reset()
{
    if (soxr_) soxr_delete(soxr_);
    soxr_ = nullptr;
    soxr_error_t error = nullptr;
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_t s =
        soxr_create(inRate_, outRate_, static_cast<unsigned>(channels_), &error, &io, &quality, nullptr);
    if (error || !s) {
        if (s) soxr_delete(s);
        return;
    }
    if (soxr_set_input_fn(s, reinterpret_cast<soxr_input_fn_t>(&PlaybackResampler::pull), this,
                          kMaxInputFrames)) {
        soxr_delete(s);
        return;
    }
    soxr_ = s;
}

size_t PlaybackResampler::pull(void* self, const void** data, size_t requested)
{
    auto* r = static_cast<PlaybackResampler*>(self);
    if (requested > kMaxInputFrames) requested = kMaxInputFrames;
    std::int64_t got = r->source_(r->input_.data(), static_cast<std::int64_t>(requested));
    *data = r->input_.data(); // non-null with 0 frames: end of input, not an error
    return got > 0 ? static_cast<size_t>(got) : 0;
}

std::int64_t PlaybackResampler::produce(float* out, std::int64_t frames)
{
    if (!soxr_ || frames <= 0) return 0;
    return static_cast<std::int64_t>(soxr_output(soxr_, out, static_cast<size_t>(frames)));
}

} // namespace vx::audio
