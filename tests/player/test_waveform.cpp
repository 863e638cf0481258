// Waveform pictures checked pixel by pixel.

#include "levelenvelope.h"
#include "waveform.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

std::uint32_t word(int left, int right)
{
    return std::uint32_t(left) | (std::uint32_t(right) << 16);
}

const WaveColours colours;

// The rows of column x painted in a colour other than the background.
std::pair<int, int> paintedSpan(const QImage& picture, int x)
{
    int first = -1, last = -1;
    for (int y = 0; y < picture.height(); ++y)
        if (picture.pixel(x, y) != colours.background.rgb()) {
            if (first < 0) first = y;
            last = y;
        }
    return {first, last};
}

} // namespace

TEST(Waveform, ColumnSpansFollowTheLevels)
{
    const int height = 121; // half = 60
    const std::vector<std::uint32_t> envelope{word(0, 0), vx::kEndOfDataWord, word(32768, 32768),
                                              word(16384, 0), word(0, 32768)};
    const QImage picture = drawWaveform(envelope, height, 200, LoudRule::Both, colours);
    ASSERT_EQ(picture.size(), QSize(5, height));
    const std::pair<int, int> expected[] = {
        {59, 60}, // silence: the two middle pixels
        {59, 60}, // end of data: the same
        {0, 120}, // full scale: top edge to bottom edge
        {29, 60}, // 60 - 30 - 1 down to 60 + 0 + 1, the last pixel not painted
        {59, 120},
    };
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(paintedSpan(picture, x), expected[x]) << "column " << x;
}

TEST(Waveform, StepAndWidthForLongEnvelopes)
{
    const struct
    {
        int entries, step, width;
    } cases[] = {{1, 1, 1},         {32000, 1, 32000}, {32001, 1, 32001},
                 {32768, 2, 16384}, {65536, 3, 21845}, {180001, 6, 30000}};
    for (const auto& c : cases) {
        EXPECT_EQ(waveformStep(c.entries), c.step) << c.entries;
        std::vector<std::uint32_t> envelope(std::size_t(c.entries), 0);
        EXPECT_EQ(drawWaveform(envelope, 4, 0, LoudRule::Both, colours).width(), c.width) << c.entries;
    }
    // Every step-th window is drawn, the first of each group.
    std::vector<std::uint32_t> envelope(32768, word(0, 0));
    envelope[2] = word(32768, 32768);
    envelope[3] = word(32768, 32768);
    const QImage picture = drawWaveform(envelope, 10, 0, LoudRule::Both, colours);
    EXPECT_EQ(paintedSpan(picture, 1), std::make_pair(0, 9));
    EXPECT_EQ(paintedSpan(picture, 0), std::make_pair(4, 5));
    EXPECT_TRUE(drawWaveform({}, 10, 0, LoudRule::Both, colours).isNull());
}

TEST(Waveform, LoudColourByChannelRule)
{
    const QRgb loud = colours.loud.rgb(), quiet = colours.quiet.rgb();
    const struct
    {
        std::uint32_t level;
        int threshold;
        LoudRule rule;
        QRgb colour;
    } cases[] = {
        {word(0, 30000), 0, LoudRule::LeftOnly, quiet},
        {word(0, 30000), 16384, LoudRule::Both, loud},
        {word(0, 30000), 0, LoudRule::RightOnly, loud},
        {word(200, 0), 200, LoudRule::LeftOnly, quiet}, // equal is not above
        {word(100, 101), 200, LoudRule::Both, loud},
        {word(1, 0), 0, LoudRule::Both, loud},
        {word(16384, 0), 16384, LoudRule::Both, quiet},
        {word(32768, 32768), 0, LoudRule::Never, quiet},
        {vx::kEndOfDataWord, 16384, LoudRule::ReferenceStrip, loud},
        {vx::kEndOfDataWord, 0, LoudRule::Both, quiet},
        {word(100, 100), 199, LoudRule::ReferenceStrip, loud},
    };
    for (const auto& c : cases) {
        const QImage picture = drawWaveform({c.level}, 9, c.threshold, c.rule, colours);
        EXPECT_EQ(picture.pixel(0, 4), c.colour) << std::hex << c.level << " T=" << std::dec << c.threshold;
    }
    EXPECT_EQ(answerLoudRule(0), LoudRule::LeftOnly);
    EXPECT_EQ(answerLoudRule(1), LoudRule::Both);
    EXPECT_EQ(answerLoudRule(2), LoudRule::RightOnly);
    EXPECT_EQ(answerLoudRule(-1), LoudRule::Never);
}

TEST(Waveform, ThresholdRecoloursWithoutChangingTheShape)
{
    std::vector<std::uint32_t> envelope;
    for (int i = 0; i < 200; ++i)
        envelope.push_back(word(i * 150, i * 90));
    const QImage low = drawWaveform(envelope, 50, 100, LoudRule::Both, colours);
    const QImage high = drawWaveform(envelope, 50, 20000, LoudRule::Both, colours);
    for (int x = 0; x < 200; ++x)
        EXPECT_EQ(paintedSpan(low, x), paintedSpan(high, x));
    EXPECT_NE(low, high);
}
