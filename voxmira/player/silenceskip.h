#pragma once
// What one playback tick decides when the level heard now is quiet: look ahead in the
// level envelope for the next loud window and skip to just before it, or stop when
// there is none before the end.

#include "levelenvelope.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace vx {

struct ChannelLevels
{
    int left = 0;
    int right = 0;
};

inline ChannelLevels splitLevelWord(LevelWord word)
{
    return {leftLevel(word), rightLevel(word)};
}

// A window is quiet by the channel choice index: 0 (left only) L < T, 2 (right only)
// R < T, otherwise (both, or none chosen) L < T and R < T. A level equal to T is loud.
bool isQuietWindow(ChannelLevels level, int threshold, int channelIndex);

struct SkipDecision
{
    enum Kind
    {
        KeepPlaying,
        StopAtEnd,
        Skip
    };
    Kind kind = KeepPlaying;
    int windowsAhead = 0; // i: how far the first loud window lies after the current one
    int targetWindow = 0; // Skip: the window to continue from, five before the loud one
};

// Shorter quiet stretches than this many windows are played through.
inline constexpr int maxPlayedThroughWindows = 10;
// A skip lands this many windows before the first loud window.
inline constexpr int skipLeadWindows = 5;

// `now` is the level heard now, `current` the window of the playback position.
// A threshold of 0 turns skipping off.
SkipDecision decideSkip(ChannelLevels now, int current, const std::vector<std::uint32_t>& envelope,
                        int threshold, int channelIndex);

// "m:s / m:s": the current window's time and the whole-second duration.
QString playbackPositionText(int currentWindow, int durationSeconds);

// The line the window's message list gets for a skip.
QString skipMessage(int windowsAhead, int currentWindow);

} // namespace vx
