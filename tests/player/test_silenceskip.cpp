// The look-ahead of a playback tick over synthetic envelopes.

#include "silenceskip.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

std::uint32_t word(int left, int right)
{
    return std::uint32_t(left) | (std::uint32_t(right) << 16);
}

// Quiet everywhere except the given loud windows.
std::vector<std::uint32_t> envelopeWithLoud(int entries, std::initializer_list<int> loud, std::uint32_t level)
{
    std::vector<std::uint32_t> envelope(std::size_t(entries), word(10, 10));
    for (int i : loud)
        envelope[std::size_t(i)] = level;
    return envelope;
}

const ChannelLevels quietNow{10, 10};

} // namespace

TEST(SilenceSkip, DecisionsByDistanceToTheNextLoudWindow)
{
    const std::uint32_t loud = word(5000, 5000);
    const struct
    {
        int loudAt;
        SkipDecision::Kind kind;
        int ahead, target;
    } cases[] = {
        {110, SkipDecision::KeepPlaying, 10, 0}, // within 10 windows: played through
        {111, SkipDecision::Skip, 11, 106},      // 11 ahead: five windows before it
        {400, SkipDecision::Skip, 300, 395},
    };
    for (const auto& c : cases) {
        const auto d = decideSkip(quietNow, 100, envelopeWithLoud(500, {c.loudAt}, loud), 200, 1);
        EXPECT_EQ(d.kind, c.kind) << c.loudAt;
        EXPECT_EQ(d.windowsAhead, c.ahead) << c.loudAt;
        if (c.kind == SkipDecision::Skip) {
            EXPECT_EQ(d.targetWindow, c.target);
        }
    }
}

TEST(SilenceSkip, LoudNowOrThresholdZeroKeepsPlaying)
{
    const auto silent = envelopeWithLoud(500, {}, 0);
    EXPECT_EQ(decideSkip({5000, 5000}, 100, silent, 200, 1).kind, SkipDecision::KeepPlaying);
    EXPECT_EQ(decideSkip({200, 0}, 100, silent, 200, 1).kind, SkipDecision::KeepPlaying)
        << "equal is not quiet";
    EXPECT_EQ(decideSkip(quietNow, 100, silent, 0, 1).kind, SkipDecision::KeepPlaying);
}

TEST(SilenceSkip, TrailingSilenceStopsAtTheEnd)
{
    auto envelope = envelopeWithLoud(251, {}, 0);
    envelope.back() = vx::kEndOfDataWord; // a whole-second recording ends with the end-of-data word
    const auto d = decideSkip(quietNow, 200, envelope, 11, 1);
    EXPECT_EQ(d.kind, SkipDecision::StopAtEnd);
    EXPECT_EQ(d.windowsAhead, 51);
}

TEST(SilenceSkip, ChannelChoiceDecidesWhatIsQuiet)
{
    const std::uint32_t rightOnly = word(0, 8000);
    const auto envelope = envelopeWithLoud(500, {150}, rightOnly);
    EXPECT_EQ(decideSkip(quietNow, 100, envelope, 200, 1).targetWindow, 145) << "both: right counts";
    EXPECT_EQ(decideSkip(quietNow, 100, envelope, 200, 2).targetWindow, 145);
    EXPECT_EQ(decideSkip(quietNow, 100, envelope, 200, 0).kind, SkipDecision::StopAtEnd) << "left only";
    EXPECT_EQ(decideSkip(quietNow, 100, envelope, 200, -1).targetWindow, 145) << "none chosen: as both";
    EXPECT_FALSE(isQuietWindow({0, 8000}, 200, 1));
    EXPECT_TRUE(isQuietWindow({0, 8000}, 200, 0));
}

TEST(SilenceSkip, Texts)
{
    EXPECT_EQ(playbackPositionText(350, 61), QStringLiteral("0:7 / 1:1"));
    EXPECT_EQ(playbackPositionText(3550, 125), QStringLiteral("1:11 / 2:5"));
    EXPECT_EQ(skipMessage(11, 3550), QStringLiteral("音量低，忽略：220毫秒, 1:11'1183"));
}
