// Any rate and channel count becomes 16 kHz mono, without changing what is heard.

#include "resampler.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace vx::speechcore;

namespace {

// A tone of the given frequency, the same on every channel.
std::vector<float> tone(double rate, int channels, double seconds, double frequency)
{
    // Frames are interleaved: all channels of one moment stand together, so the vector holds count
    // times channels values.
    std::vector<float> frames;
    const int count = static_cast<int>(rate * seconds);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            frames.push_back(0.5f *
                             static_cast<float>(std::sin(2 * std::numbers::pi * frequency * i / rate)));
    return frames;
}

// Zero counts as positive, so a tone that touches zero on its way is counted once per crossing. A
// sine changes sign twice per period, which makes the count a measure of pitch.
int signChanges(const std::vector<std::int16_t>& samples)
{
    int changes = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        changes += (samples[i - 1] < 0) != (samples[i] < 0);
    return changes;
}

} // namespace

TEST(Resampler, ConvertsRateAndChannelsKeepingLengthAndPitch)
{
    // Six channels and rates both above and below 16 kHz go through the same checks, as the result
    // should not depend on the input format.
    for (const auto& [rate, channels] : {std::pair{22050.0, 2}, {48000.0, 1}, {8000.0, 1}, {44100.0, 6}}) {
        const std::vector<float> input = tone(rate, channels, 2.0, 440.0);
        Resampler resampler(rate, channels);
        std::vector<std::int16_t> out;
        // In uneven pieces, as a file is read.
        const std::size_t frames = input.size() / channels;
        // Positions count frames, hence the factor of channels in the pointer. At 22050 Hz two
        // seconds are 44100 frames: 44 pieces of 1000 and a last one of 100.
        for (std::size_t at = 0; at < frames; at += 1000) {
            const std::size_t n = std::min<std::size_t>(1000, frames - at);
            resampler.process(input.data() + at * channels, n, out);
        }
        // Rate conversion holds back some samples until it knows the input has ended; without the
        // flush the output could come out short.
        resampler.flush(out);
        // Two seconds at 16 kHz are 32000 samples, and 440 periods a second with two sign changes
        // each give 1760. The peak is 0.5 times 32768, or 16384, since averaging equal channels
        // keeps the level.
        EXPECT_NEAR(static_cast<double>(out.size()), 32000.0, 2.0) << rate;
        EXPECT_NEAR(signChanges(out), 2 * 2 * 440, 4) << rate;
        const auto peak = *std::max_element(out.begin(), out.end());
        EXPECT_NEAR(peak, 16384, 400) << rate;
    }
}

// Two converters alive at once (libsoxr's dither seeds differ per object and second)
// give the same samples for the same input.
TEST(Resampler, SameInputGivesTheSameSamples)
{
    for (const double rate : {22050.0, 44100.0, 48000.0}) {
        const std::vector<float> input = tone(rate, 1, 1.0, 233.0);
        Resampler first(rate, 1), second(rate, 1);
        std::vector<std::int16_t> a, b;
        first.process(input.data(), input.size(), a);
        second.process(input.data(), input.size(), b);
        first.flush(a);
        second.flush(b);
        EXPECT_EQ(a, b) << rate;
    }
}

TEST(Resampler, SixteenKilohertzMonoPassesUnchanged)
{
    std::vector<float> input;
    // Dividing by 32768 is exact in a float, so each value, including both ends of the 16-bit
    // range, can come back bit for bit.
    for (int v : {0, 1, -1, 32767, -32768, 1234, -4321})
        input.push_back(static_cast<float>(v) / 32768.0f);
    Resampler resampler(16000, 1);
    std::vector<std::int16_t> out;
    resampler.process(input.data(), input.size(), out);
    resampler.flush(out);
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 1, -1, 32767, -32768, 1234, -4321}));
}

TEST(Resampler, StereoIsAveragedAndClipped)
{
    const std::vector<float> input = {0.5f, -0.5f, 1.0f, 1.0f, 2.0f, 2.0f};
    Resampler resampler(16000, 2);
    std::vector<std::int16_t> out;
    // The count is 3 frames, not 6 values. The first averages to 0; the second gives 1.0, or
    // 32768, one above the 16-bit limit, and the third 65536, so both end at 32767.
    resampler.process(input.data(), 3, out);
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 32767, 32767}));
}

// A rate or channel count of zero is refused by the constructor, before any audio is passed.
TEST(Resampler, RefusesUnusableFormats)
{
    EXPECT_THROW(Resampler(0, 1), std::runtime_error);
    EXPECT_THROW(Resampler(16000, 0), std::runtime_error);
}
