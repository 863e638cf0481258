/*
 * Runs PocketSphinx's front end without a decoder to report speech and track the cepstral mean.
 * The constructor loads the mean and opens an utterance, hearsSpeechAfter feeds it, and
 * sentenceEnded closes it and opens the next. Each batch of features goes through followMean
 * before the buffer is reused.
 */
#include "voiceactivity.h"

#include <algorithm>
#include <cmn.h>
#include <fe.h>
#include <stdexcept>

namespace vx::speechcore {
namespace {

constexpr int framesAtOnce = 64;

} // namespace

VoiceActivity::VoiceActivity(const Recognizer& recognizer) : frontEnd_(fe_init_auto_r(recognizer.settings()))
{
    if (!frontEnd_) throw std::runtime_error("cannot make the voice-activity detector");
    const int width = fe_get_output_size(frontEnd_);
    const CepstralMean& loaded = recognizer.initialMean();
    if (loaded.mean.size() != std::size_t(width)) {
        // The destructor does not run when a constructor throws, so the front end is freed here.
        fe_free(frontEnd_);
        throw std::runtime_error("the cepstral mean does not fit the features");
    }
    cmn_t* mean = cmn_init(width);
    std::copy(loaded.mean.begin(), loaded.mean.end(), mean->cmn_mean);
    std::copy(loaded.sum.begin(), loaded.sum.end(), mean->sum);
    mean->nframe = loaded.frames;
    mean_ = mean;
    frames_.resize(std::size_t(framesAtOnce * width));
    // The rows point into frames_, which must not be resized from here on.
    for (int i = 0; i < framesAtOnce; ++i)
        rows_.push_back(frames_.data() + i * width);
    // As a recogniser opens its first utterance.
    fe_start_stream(frontEnd_);
    fe_start_utt(frontEnd_);
}

VoiceActivity::~VoiceActivity()
{
    cmn_free(static_cast<cmn_t*>(mean_));
    fe_free(frontEnd_);
}

void VoiceActivity::followMean(int frames)
{
    // As the recogniser's feature computation does with the frames its front end hands on.
    if (frames > 0) cmn_live(static_cast<cmn_t*>(mean_), rows_.data(), FALSE, frames);
}

CepstralMean VoiceActivity::cepstralMean() const
{
    const cmn_t* mean = static_cast<const cmn_t*>(mean_);
    return {std::vector<float>(mean->cmn_mean, mean->cmn_mean + mean->veclen),
            std::vector<float>(mean->sum, mean->sum + mean->veclen), mean->nframe};
}

bool VoiceActivity::hearsSpeechAfter(const std::int16_t* samples, std::size_t count)
{
    // One call yields at most 64 frames and advances samples and count by what it took, so a long
    // piece needs several rounds. frames is the room on entry and the number computed on return.
    while (count > 0) {
        const std::size_t before = count;
        int32 frames = framesAtOnce;
        fe_process_frames(frontEnd_, &samples, &count, rows_.data(), &frames, nullptr);
        followMean(frames);
        if (count == before && frames == 0) break; // nothing taken: no progress possible
    }
    return fe_get_vad_state(frontEnd_) != 0;
}

void VoiceActivity::sentenceEnded()
{
    // As ps_end_utt and ps_start_utt do: the last partial frame is flushed.
    int32 frames = 0;
    fe_end_utt(frontEnd_, rows_.front(), &frames);
    // The flushed frame must be counted before cmn_live_update recomputes the mean from the sums.
    followMean(frames);
    cmn_live_update(static_cast<cmn_t*>(mean_));
    fe_start_utt(frontEnd_);
}

} // namespace vx::speechcore
