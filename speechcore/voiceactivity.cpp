#include "voiceactivity.h"

#include <fe.h>
#include <stdexcept>

namespace vx::speechcore {
namespace {

constexpr int framesAtOnce = 64;

} // namespace

VoiceActivity::VoiceActivity(cmd_ln_s* settings) : frontEnd_(fe_init_auto_r(settings))
{
    if (!frontEnd_) throw std::runtime_error("cannot make the voice-activity detector");
    const int width = fe_get_output_size(frontEnd_);
    frames_.resize(std::size_t(framesAtOnce * width));
    for (int i = 0; i < framesAtOnce; ++i)
        rows_.push_back(frames_.data() + i * width);
    // As a recogniser opens its first utterance.
    fe_start_stream(frontEnd_);
    fe_start_utt(frontEnd_);
}

VoiceActivity::~VoiceActivity()
{
    fe_free(frontEnd_);
}

bool VoiceActivity::hearsSpeechAfter(const std::int16_t* samples, std::size_t count)
{
    while (count > 0) {
        const std::size_t before = count;
        int32 frames = framesAtOnce;
        fe_process_frames(frontEnd_, &samples, &count, rows_.data(), &frames, nullptr);
        if (count == before && frames == 0) break; // nothing taken: no progress possible
    }
    return fe_get_vad_state(frontEnd_) != 0;
}

void VoiceActivity::sentenceEnded()
{
    // As ps_end_utt and ps_start_utt do: the last partial frame is flushed.
    int32 frames = 0;
    fe_end_utt(frontEnd_, rows_.front(), &frames);
    fe_start_utt(frontEnd_);
}

} // namespace vx::speechcore
