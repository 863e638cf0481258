/*
 * Stores findings as frame positions and byte counts, and words them only in sentences(), where
 * the sample rate needed to turn positions into times is supplied.
 */
#include "damagereport.h"

#include <cinttypes>
#include <cstdio>

namespace vx::decoding {

void DamageLog::skipped(std::int64_t atFrame, std::int64_t bytes)
{
    if (bytes <= 0) return;
    // Only the newest entry is compared, so stretches at one position merge when they are reported
    // one after another.
    if (!skips_.empty() && skips_.back().atFrame == atFrame)
        skips_.back().bytes += bytes;
    else
        skips_.push_back({atFrame, bytes});
}

void DamageLog::endedEarly(std::int64_t atFrame, std::int64_t statedFrames)
{
    ended_ = true;
    endedAt_ = atFrame;
    // A stated length that is not beyond the end found is kept as 0, which leaves out the "of"
    // part of the sentence.
    statedFrames_ = statedFrames > atFrame ? statedFrames : 0;
}

std::vector<std::string> DamageLog::sentences(int sampleRate) const
{
    std::vector<std::string> out;
    char text[160];
    for (const Skip& skip : skips_) {
        std::snprintf(text, sizeof text, "skipped %" PRId64 " damaged byte%s at %s", skip.bytes,
                      skip.bytes == 1 ? "" : "s", timeText(skip.atFrame, sampleRate).c_str());
        out.emplace_back(text);
    }
    if (ended_) {
        std::string sentence = "the recording ends early, at " + timeText(endedAt_, sampleRate);
        if (statedFrames_ > 0) sentence += " of " + timeText(statedFrames_, sampleRate);
        out.push_back(sentence);
    }
    return out;
}

std::string timeText(std::int64_t frames, int sampleRate)
{
    // Rounds down to hundredths: 330000 frames at 44100 Hz give 748, shown as 0:07.48. A rate of 0
    // or less gives 0:00.00.
    const std::int64_t centiseconds = sampleRate > 0 ? frames * 100 / sampleRate : 0;
    char text[40];
    std::snprintf(text, sizeof text, "%" PRId64 ":%02d.%02d", centiseconds / 6000,
                  int(centiseconds / 100 % 60), int(centiseconds % 100));
    return text;
}

} // namespace vx::decoding
