/*
 * Measures peaks by pulling decoded frames through one scratch buffer, at most 4096 at a time.
 * next() merges the chunk peaks of a window, skipTo() discards what it reads, and both rely on
 * read() to note the end of the data.
 */
#include "levelwindow.h"

#include "bass.h"
#include "levelword.h"

#include <algorithm>

namespace vx::audio {

namespace {
constexpr std::int64_t kChunkFrames = 4096;
} // namespace

std::int64_t LevelWindowReader::read(std::int64_t frames)
{
    pcm_.resize(static_cast<std::size_t>(kChunkFrames * decoder_.channels()));
    const std::int64_t got = decoder_.read(pcm_.data(), std::min(kChunkFrames, frames));
    ended_ = got <= 0;
    return std::max<std::int64_t>(got, 0);
}

std::uint32_t LevelWindowReader::next()
{
    ended_ = false;
    const int rate = decoder_.rate();
    const std::int64_t position = decoder_.position();
    const std::int64_t window = position * kLevelWindowsPerSecond / rate;
    std::int64_t end = levelWindowStart(window + 1, rate);
    // Rounding down can put the position on its own window's end: at 11025 Hz frame 220 computes
    // as window 0, which ends at 220 too, so the window ending at 441 is taken.
    if (end <= position) end = levelWindowStart(window + 2, rate);

    std::uint32_t level = 0;
    std::int64_t done = 0;
    while (done < end - position) {
        const std::int64_t got = read(end - position - done);
        if (got == 0) break;
        level = mergeLevelWords(level, levelWord(pcm_.data(), got, decoder_.channels()));
        done += got;
    }
    return done == 0 ? BASS_LEVEL_END : level;
}

bool LevelWindowReader::skipTo(std::int64_t frame)
{
    ended_ = false;
    while (decoder_.position() < frame)
        if (read(frame - decoder_.position()) == 0) return false;
    return true;
}

} // namespace vx::audio
