/*
 * Decides from the level heard now and the envelope ahead whether playback goes on, jumps or
 * stops, and words the position and skip texts. It holds no state and touches no stream; the
 * caller acts on the returned decision.
 */
#include "silenceskip.h"

namespace vx {

bool isQuietWindow(ChannelLevels level, int threshold, int channelIndex)
{
    switch (channelIndex) {
    case 0:
        return level.left < threshold;
    case 2:
        return level.right < threshold;
    default:
        return level.left < threshold && level.right < threshold;
    }
}

SkipDecision decideSkip(ChannelLevels now, int current, const std::vector<std::uint32_t>& envelope,
                        int threshold, int channelIndex)
{
    SkipDecision decision;
    if (threshold == 0) return decision;
    const qint64 entries = qint64(envelope.size());
    int ahead = 0;
    ChannelLevels level = now;
    while (isQuietWindow(level, threshold, channelIndex)) {
        ++ahead;
        const qint64 next = qint64(current) + ahead;
        // Silence up to the end stops playback however short it is; the played-through limit is
        // not consulted here.
        if (next >= entries) {
            decision.kind = SkipDecision::StopAtEnd;
            decision.windowsAhead = ahead;
            return decision;
        }
        level = splitLevelWord(envelope[std::size_t(next)]);
    }
    decision.windowsAhead = ahead;
    if (ahead > maxPlayedThroughWindows) {
        decision.kind = SkipDecision::Skip;
        // With current 100 and the first loud window at 112, ahead is 12 and the target 107. As
        // ahead is at least 11 here, the target lies at least 6 windows forward.
        decision.targetWindow = current + ahead - skipLeadWindows;
    }
    return decision;
}

QString playbackPositionText(int currentWindow, int durationSeconds)
{
    // Window 3275 gives 65 seconds, shown as 1:5 without zero padding.
    const int seconds = currentWindow / 50;
    return QStringLiteral("%1:%2 / %3:%4")
        .arg(seconds / 60)
        .arg(seconds % 60)
        .arg(durationSeconds / 60)
        .arg(durationSeconds % 60);
}

QString skipMessage(int windowsAhead, int currentWindow)
{
    const int seconds = currentWindow / 50;
    return QStringLiteral("音量低，忽略：%1毫秒, %2:%3'%4")
        .arg(qint64(windowsAhead) * 20)
        .arg(seconds / 60)
        .arg(seconds % 60)
        .arg(qint64(currentWindow) * 20 / 60);
}

} // namespace vx
