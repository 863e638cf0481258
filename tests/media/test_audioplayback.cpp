// Playback streams on the null output (simulated clock), the file output and SDL's dummy
// driver: position of what is heard, the end of a stream, pause and stop, level of what
// is heard, volume and pan.

#include "audiofixtures.h"
#include "bass.h"
#include "fileoutput.h"
#include "nulloutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <thread>
#include <vector>

namespace {

using vx::test::AudioFixtures;

AudioFixtures& fixtures()
{
    static AudioFixtures instance;
    return instance;
}

int left(DWORD level)
{
    return static_cast<int>(level & 0xFFFF);
}
int right(DWORD level)
{
    return static_cast<int>(level >> 16);
}

HSTREAM openPlayback(const std::string& path)
{
    return BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
}

// The library on a null output with `bufferFrames` of device latency.
class NullPlayback : public testing::Test
{
protected:
    void start(int bufferFrames)
    {
        auto output = std::make_unique<vx::audio::NullOutput>(bufferFrames);
        clock = output.get();
        vx::audio::installOutput(std::move(output));
        ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    }
    void TearDown() override { BASS_Free(); }

    vx::audio::NullOutput* clock = nullptr;
};

TEST_F(NullPlayback, PositionAdvancesAtTheRealRateAndTheStreamEndsByItself)
{
    struct Case
    {
        int rate, channels, buffer;
    } cases[] = {{44100, 2, 0}, {44100, 1, 4096}, {22050, 1, 0}, {48000, 2, 3000}, {8000, 1, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, buffer " << c.buffer);
        start(c.buffer);
        const std::string path = fixtures().wav(
            "pos" + std::to_string(c.rate) + std::to_string(c.channels) + ".wav", 2, c.rate, c.channels);
        HSTREAM h = openPlayback(path);
        ASSERT_GT(h, 44u);
        const QWORD frameBytes = 2 * c.channels;
        EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), 2u * c.rate * frameBytes);
        EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);

        // What the listener hears `ms` after play started: the device's buffer delays it.
        auto heardBytes = [&](std::int64_t ms) {
            const std::int64_t mixFrames = std::max<std::int64_t>(ms * 44100 / 1000 - c.buffer, 0);
            return static_cast<QWORD>(mixFrames * c.rate / 44100 * frameBytes);
        };
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PLAYING);
        EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 0u); // rendered ahead, not yet heard
        clock->advanceMs(500);
        EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), heardBytes(500));
        clock->advanceMs(1000);
        EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), heardBytes(1500));
        EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PLAYING);

        clock->advanceMs(600);
        EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
        EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), BASS_ChannelGetLength(h, BASS_POS_BYTE));

        // Played to its end, it starts over.
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        clock->advanceMs(200);
        EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), heardBytes(200));
        BASS_StreamFree(h);
        BASS_Free();
    }
}

TEST_F(NullPlayback, PauseStopAndSeekKeepTheHeardPosition)
{
    start(0);
    HSTREAM h = openPlayback(fixtures().wav("pause.wav", 3, 44100, 2));
    ASSERT_GT(h, 44u);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    clock->advanceMs(500);
    ASSERT_TRUE(BASS_ChannelPause(h));
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PAUSED);
    EXPECT_FALSE(BASS_ChannelPause(h));
    clock->advanceMs(1000);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 22050u * 4);

    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    clock->advanceMs(250);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 33075u * 4);

    ASSERT_TRUE(BASS_ChannelSetPosition(h, 88200u * 4 + 3, BASS_POS_BYTE)); // rounded down to a frame
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 88200u * 4);
    clock->advanceMs(100);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 92610u * 4);

    ASSERT_TRUE(BASS_ChannelStop(h));
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    clock->advanceMs(300);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 92610u * 4);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE)); // resumes where it stopped
    clock->advanceMs(100);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 97020u * 4);

    // A stream freed while playing leaves the mix; other calls on it fail.
    EXPECT_TRUE(BASS_StreamFree(h));
    clock->advanceMs(100);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
}

// The level of a playing stream is that of the 20 ms heard last, not of audio that is
// rendered but still in the device's buffer.
TEST_F(NullPlayback, LevelMeasuresWhatIsHeardNow)
{
    start(8192); // 186 ms of latency
    const std::string path = fixtures().path("silence_then_tone.wav");
    fixtures().run("sox -D -r 44100 -c 2 -n -b 16 " + path +
                   " synth 1 sine 1000 gain -200 : synth 1 sine 1000 remix 1 0");
    HSTREAM h = openPlayback(path);
    ASSERT_GT(h, 44u);
    EXPECT_EQ(BASS_ChannelGetLevel(h), 0xFFFFFFFFu); // not playing
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    clock->advanceMs(1000); // the tone is rendered, but the listener is still 186 ms behind
    EXPECT_EQ(BASS_ChannelGetLevel(h), 0u);
    clock->advanceMs(300);
    DWORD level = BASS_ChannelGetLevel(h);
    EXPECT_NEAR(left(level), 32767, 2);
    EXPECT_EQ(right(level), 0);
    // Volume does not change the level.
    ASSERT_TRUE(BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, 0.1f));
    clock->advanceMs(100);
    EXPECT_NEAR(left(BASS_ChannelGetLevel(h)), 32767, 2);
}

TEST(AudioOutputs, InitFailsWithoutADeviceAndReportsVersionTwoFour)
{
    EXPECT_EQ(BASS_GetVersion() >> 16, 0x0204u);
    vx::audio::installOutput(std::make_unique<vx::audio::NullOutput>(0, false));
    EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    // A playback stream needs the device; a decoding stream does not.
    const std::string path = fixtures().wav("nodevice.wav", 0.2, 44100, 1);
    EXPECT_EQ(openPlayback(path), 0u);
    HSTREAM decoding = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    EXPECT_GT(decoding, 44u);
    BASS_StreamFree(decoding);
    // Device 0, no sound: playback streams are made and read, nothing is heard.
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    const HSTREAM silent = openPlayback(path);
    EXPECT_GT(silent, 0u);
    EXPECT_GT(BASS_ChannelGetLength(silent, BASS_POS_BYTE), 0u);
    EXPECT_TRUE(BASS_Free());

    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

struct Heard
{
    std::vector<float> samples; // stereo
    double peak(int channel, size_t fromFrame = 0) const
    {
        double p = 0;
        for (size_t i = fromFrame * 2 + channel; i < samples.size(); i += 2)
            p = std::max(p, double(std::fabs(samples[i])));
        return p;
    }
    size_t frames() const { return samples.size() / 2; }
};

Heard readHeard(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    Heard heard;
    if (!file) return heard;
    heard.samples.resize(static_cast<size_t>(info.frames) * 2);
    sf_readf_float(file, heard.samples.data(), info.frames);
    sf_close(file);
    return heard;
}

// Plays `source` for `ms` on the file output with the given volume and pan.
Heard playToFile(const std::string& source, float volume, float pan, int ms)
{
    const std::string out = fixtures().path("heard.wav");
    auto output = std::make_unique<vx::audio::FileOutput>(out, 1024);
    vx::audio::FileOutput* clock = output.get();
    vx::audio::installOutput(std::move(output));
    EXPECT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    HSTREAM h = openPlayback(source);
    EXPECT_GT(h, 44u);
    EXPECT_TRUE(BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, volume));
    EXPECT_TRUE(BASS_ChannelSetAttribute(h, BASS_ATTRIB_PAN, pan));
    EXPECT_TRUE(BASS_ChannelPlay(h, FALSE));
    clock->advanceMs(ms);
    BASS_Free();
    return readHeard(out);
}

TEST(AudioOutputs, VolumeAndPanChangeWhatTheFileOutputReceives)
{
    const std::string mono = fixtures().wav("vp_mono.wav", 1, 44100, 1);
    const std::string stereo = fixtures().wav("vp_stereo.wav", 1, 44100, 2);
    struct Case
    {
        float volume, pan;
        double left, right;
    } cases[] = {{1, 0, 1, 1},           {0.5f, 0, 0.5, 0.5},  {1, -1, 1, 0}, {1, 1, 0, 1},
                 {0.8f, 0.5f, 0.4, 0.8}, {1, -0.25f, 1, 0.75}, {0, 0, 0, 0},  {1, -2, 1, 0}};
    for (const std::string& source : {mono, stereo}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << source << " volume " << c.volume << " pan " << c.pan);
            Heard heard = playToFile(source, c.volume, c.pan, 500);
            ASSERT_EQ(heard.frames(), 22050u);
            EXPECT_NEAR(heard.peak(0), c.left, 0.002);
            EXPECT_NEAR(heard.peak(1), c.right, 0.002);
        }
    }

    float value = 0;
    vx::audio::installOutput(std::make_unique<vx::audio::NullOutput>());
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    HSTREAM h = openPlayback(mono);
    ASSERT_TRUE(BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, 14 / 40.0f));
    ASSERT_TRUE(BASS_ChannelGetAttribute(h, BASS_ATTRIB_VOL, &value));
    EXPECT_EQ(static_cast<int>(static_cast<double>(value) * 100),
              34); // the stored float comes back unchanged
    BASS_Free();
}

// A file at another rate is converted to the mix's rate: the tone keeps its pitch and
// level, and the length heard is the file's.
TEST(AudioOutputs, OtherRatesAreConvertedToTheDeviceRate)
{
    const std::string source = fixtures().wav("rate22.wav", 1, 22050, 1, "sine 1000 gain -6");
    Heard heard = playToFile(source, 1, 0, 1200);
    ASSERT_EQ(heard.frames(), 52920u);
    const size_t start = 1024; // the output's buffer delays the start
    EXPECT_NEAR(heard.peak(0, start), 0.5012, 0.01);
    int crossings = 0;
    for (size_t i = start + 1; i < start + 44100; ++i)
        crossings += heard.samples[2 * (i - 1)] < 0 && heard.samples[2 * i] >= 0;
    EXPECT_NEAR(crossings, 1000, 1);
    EXPECT_LT(heard.peak(0, start + 44100 + 100), 0.01); // silence after the file's end
}

// Whole-program runs use SDL; its dummy driver plays in real time without a sound card.
TEST(AudioOutputs, SdlDummyDevicePlaysToTheEnd)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr)); // already initialised
    HSTREAM h = openPlayback(fixtures().wav("sdl.wav", 0.4, 22050, 2));
    ASSERT_GT(h, 44u);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    QWORD last = 0;
    bool advanced = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (BASS_ChannelIsActive(h) == BASS_ACTIVE_PLAYING && std::chrono::steady_clock::now() < deadline) {
        const QWORD position = BASS_ChannelGetPosition(h, BASS_POS_BYTE);
        EXPECT_GE(position, last);
        advanced |= position > last;
        last = position;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(advanced);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), BASS_ChannelGetLength(h, BASS_POS_BYTE));
    EXPECT_TRUE(BASS_Free());
    EXPECT_FALSE(BASS_Free());
}

} // namespace

// A stretch played with an end position: exactly the file's frames from the start
// position to the end, nothing after it, and the next play resumes at the end rather
// than starting over.
TEST(AudioOutputs, AnEndPositionPlaysExactlyTheStretchAndResumesAfterIt)
{
    const std::string source = fixtures().wav("stretch.wav", 2, 44100, 1, "whitenoise gain -3");
    const std::vector<std::int16_t> samples = fixtures().soxSamples(source);
    const std::string out = fixtures().path("stretch-heard.wav");
    auto output = std::make_unique<vx::audio::FileOutput>(out, 1024);
    vx::audio::FileOutput* clock = output.get();
    vx::audio::installOutput(std::move(output));
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    HSTREAM h = openPlayback(source);
    ASSERT_GT(h, 44u);
    const QWORD from = 22050 * 2, to = 30870 * 2 + 1; // 0.5 s to 0.7 s; the end rounded down
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_END), BASS_ChannelGetLength(h, BASS_POS_BYTE));
    ASSERT_TRUE(BASS_ChannelSetPosition(h, from, BASS_POS_BYTE));
    ASSERT_TRUE(BASS_ChannelSetPosition(h, to, BASS_POS_END));
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_END), 30870u * 2);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    clock->advanceMs(400);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 30870u * 2);

    // The end moved back to the file's end: play goes on from where the stretch ended.
    ASSERT_TRUE(BASS_ChannelSetPosition(h, BASS_ChannelGetLength(h, BASS_POS_BYTE), BASS_POS_END));
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    clock->advanceMs(200);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), (30870u + 8820 - 1024) * 2);
    BASS_Free();

    // The device's buffer was rendered before each play: what is played follows it.
    const Heard heard = readHeard(out);
    const size_t lead = 1024, stretch = 30870 - 22050, silence = 400 * 44100 / 1000 - stretch;
    ASSERT_EQ(heard.frames(), 600u * 44100 / 1000);
    for (size_t i = 0; i < lead; ++i)
        ASSERT_EQ(heard.samples[2 * i], 0.0f) << "frame " << i;
    for (size_t i = 0; i < stretch; ++i)
        ASSERT_EQ(heard.samples[2 * (lead + i)], samples[22050 + i] / 32768.0f) << "frame " << i;
    for (size_t i = lead + stretch; i < lead + stretch + silence; ++i)
        ASSERT_EQ(heard.samples[2 * i], 0.0f) << "frame " << i;
    for (size_t i = 0; i < 4410; ++i)
        ASSERT_EQ(heard.samples[2 * (lead + stretch + silence + i)], samples[30870 + i] / 32768.0f)
            << "frame " << i;
}
