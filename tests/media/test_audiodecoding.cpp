// Decoding streams of the audio library: lengths, seconds, level words, seeking, handles
// and damaged input, on recordings made at test time.

#include "audiofixtures.h"
#include "bass.h"
#include "decoder.h"
#include "levelword.h"
#include "stream.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

using vx::test::AudioFixtures;

constexpr int kFullScale = 32767; // sox's full-scale sine peaks here
constexpr int kMinus6dB = 16422;  // 32767 x 10^(-6/20)

AudioFixtures& fixtures()
{
    static AudioFixtures instance;
    return instance;
}

HSTREAM openDecoding(const std::string& path)
{
    return BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
}

int left(DWORD level)
{
    return static_cast<int>(level & 0xFFFF);
}
int right(DWORD level)
{
    return static_cast<int>(level >> 16);
}

// Reads level words until the end-of-data word, with a bound against hangs.
std::vector<DWORD> readAllLevels(HSTREAM h, size_t bound = 100000)
{
    std::vector<DWORD> levels;
    for (DWORD level; levels.size() < bound && (level = BASS_ChannelGetLevel(h)) != BASS_LEVEL_END;)
        levels.push_back(level);
    return levels;
}

std::vector<char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every frame the player's decoder gives, read to the end.
std::vector<std::int16_t> decodeAll(const std::string& path)
{
    auto decoder = vx::audio::openStreamDecoder(path);
    if (!decoder) return {};
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> chunk(4096 * static_cast<size_t>(decoder->channels()));
    for (std::int64_t got; (got = decoder->read(chunk.data(), 4096)) > 0;)
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * decoder->channels());
    return samples;
}

struct WavCase
{
    const char* format;
    int rate;
    int channels;
    int tolerance; // of the peak, in 16-bit steps
};

class WavFormats : public testing::TestWithParam<WavCase>
{
};

TEST_P(WavFormats, DecodeToSixteenBitAtOwnRateAndChannels)
{
    const WavCase c = GetParam();
    const std::string name = "fmt" + std::to_string(c.rate) + "_" + std::to_string(c.channels) + "_" +
                             std::to_string(std::hash<std::string>{}(c.format)) + ".wav";
    const std::string path = fixtures().wav(name, 1.0, c.rate, c.channels, "sine 1000 gain -6", c.format);
    HSTREAM h = openDecoding(path);
    ASSERT_GT(h, 44u);
    EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), static_cast<QWORD>(c.rate) * c.channels * 2);
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(h, BASS_ChannelGetLength(h, BASS_POS_BYTE)), 1.0);

    std::vector<DWORD> levels = readAllLevels(h);
    EXPECT_EQ(levels.size(), 50u);
    for (DWORD level : levels) {
        EXPECT_NEAR(left(level), kMinus6dB, c.tolerance);
        EXPECT_EQ(left(level), right(level)); // the same tone on both channels, or mono
    }
    EXPECT_EQ(BASS_ChannelGetLevel(h), BASS_LEVEL_END);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    EXPECT_TRUE(BASS_StreamFree(h));
}

INSTANTIATE_TEST_SUITE_P(Wav, WavFormats,
                         testing::Values(WavCase{"-b 8", 8000, 1, 300}, WavCase{"-b 16", 16000, 2, 40},
                                         WavCase{"-b 16", 22050, 1, 300}, WavCase{"-b 24", 44100, 2, 40},
                                         WavCase{"-b 32", 48000, 1, 40},
                                         WavCase{"-e floating-point -b 32", 44100, 2, 40}));

TEST(AudioDecoding, LevelWordsMeasureEachChannelsPeak)
{
    struct Case
    {
        const char* name;
        std::string path;
        int left, right;
    } cases[] = {
        {"full", fixtures().wav("full.wav", 1, 44100, 2), kFullScale, kFullScale},
        {"-6dB", fixtures().wav("half.wav", 1, 44100, 2, "sine 1000 gain -6"), kMinus6dB, kMinus6dB},
        {"silence", fixtures().silence("silence.wav", 1, 44100, 2), 0, 0},
        {"left only", fixtures().wav("left.wav", 1, 44100, 2, "sine 1000", "-b 16", "remix 1 0"), kFullScale,
         0},
        {"right only", fixtures().wav("right.wav", 1, 44100, 2, "sine 1000", "-b 16", "remix 0 1"), 0,
         kFullScale},
        {"mono", fixtures().wav("mono.wav", 1, 44100, 1, "sine 1000 gain -6"), kMinus6dB, kMinus6dB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HSTREAM h = openDecoding(c.path);
        ASSERT_GT(h, 44u);
        std::vector<DWORD> levels = readAllLevels(h);
        ASSERT_EQ(levels.size(), 50u);
        for (DWORD level : levels) {
            EXPECT_NEAR(left(level), c.left, 2);
            EXPECT_NEAR(right(level), c.right, 2);
        }
        BASS_StreamFree(h);
    }
}

// The level word, worked out in vector lanes, is the plain peak of each channel at every
// length and alignment of a stretch, the extremes included.
TEST(AudioDecoding, LevelWordIsThePlainPeakOfEachChannel)
{
    std::vector<std::int16_t> samples(2 * 200);
    unsigned seed = 7;
    for (std::int16_t& s : samples) {
        seed = seed * 1103515245u + 12345u;
        s = static_cast<std::int16_t>(seed >> 16);
    }
    samples[77] = -32768;
    samples[150] = 32767;
    for (int channels : {1, 2})
        for (std::int64_t first = 0; first < 5; ++first)
            for (std::int64_t frames = 0; frames <= 150; ++frames) {
                const std::int16_t* stretch = samples.data() + first;
                int peak[2] = {0, 0};
                for (std::int64_t i = 0; i < frames * channels; ++i)
                    peak[i % channels] = std::max(peak[i % channels], std::abs(int{stretch[i]}));
                const auto right = static_cast<std::uint32_t>(peak[channels - 1]);
                ASSERT_EQ(vx::audio::levelWord(stretch, frames, channels),
                          static_cast<std::uint32_t>(peak[0]) | right << 16)
                    << channels << " channels, " << frames << " frames from " << first;
            }
}

TEST(AudioDecoding, NegativeFullScaleIsThirtyTwoThousandSevenHundredSixtyEight)
{
    // A square wave from -32768 to 0: its peak magnitude is 32768.
    const std::string raw = fixtures().path("square.raw");
    std::vector<char> bytes;
    for (int i = 0; i < 882; ++i) {
        const std::int16_t s = i % 2 ? 0 : -32768;
        bytes.push_back(static_cast<char>(s & 0xFF));
        bytes.push_back(static_cast<char>(s >> 8));
    }
    writeBytes(raw, bytes);
    const std::string wav = fixtures().path("square.wav");
    fixtures().run("sox -t raw -r 44100 -e signed -b 16 -c 1 " + raw + " " + wav);
    HSTREAM h = openDecoding(wav);
    ASSERT_GT(h, 44u);
    EXPECT_EQ(BASS_ChannelGetLevel(h), 32768u | (32768u << 16));
    EXPECT_EQ(BASS_ChannelGetLevel(h), BASS_LEVEL_END);
    BASS_StreamFree(h);
}

struct ContainerCase
{
    const char* name; // its extension names the container sox writes
    const char* format;
    int rate;
    int channels;
    bool rounded; // wider than 16 bits or lossy: rounded to 16 bits
};

class ContainerFormats : public testing::TestWithParam<ContainerCase>
{
};

// Every container libsndfile reads decodes to the samples sox gives: the same where 16
// bits hold them, and rounded as sox rounds where they do not (libsndfile's own 16-bit
// reading truncates, one step low in half of the samples).
TEST_P(ContainerFormats, DecodeToTheSamplesSoxGives)
{
    const ContainerCase c = GetParam();
    const std::string path =
        fixtures().wav(c.name, 1.5, c.rate, c.channels, "sine 200-3000 gain -1", c.format);
    // Ties round to even here and up in sox.
    EXPECT_EQ(vx::test::sampleMismatch(decodeAll(path), fixtures().soxSamples(path), c.rounded ? 10 : 0), "");
}

INSTANTIATE_TEST_SUITE_P(Containers, ContainerFormats,
                         testing::Values(ContainerCase{"u8.wav", "-b 8", 8000, 1, false},
                                         ContainerCase{"s16.wav", "-b 16", 44100, 2, false},
                                         ContainerCase{"s24.wav", "-b 24", 48000, 1, true},
                                         ContainerCase{"s32.wav", "-b 32", 48000, 2, true},
                                         ContainerCase{"ulaw.wav", "-e u-law", 8000, 1, false},
                                         ContainerCase{"s16.aiff", "-b 16", 44100, 2, false},
                                         ContainerCase{"s16.flac", "-b 16", 22050, 1, false},
                                         ContainerCase{"s24.flac", "-b 24", 44100, 2, true},
                                         ContainerCase{"s16.w64", "-b 16", 16000, 1, false},
                                         ContainerCase{"s16.au", "-b 16", 8000, 1, false},
                                         ContainerCase{"s16.caf", "-b 16", 44100, 2, false},
                                         ContainerCase{"vorbis.ogg", "", 44100, 2, true}),
                         [](const testing::TestParamInfo<ContainerCase>& info) {
                             std::string name = info.param.name;
                             name[name.find('.')] = '_';
                             return name;
                         });

struct Mp3Case
{
    const char* name;
    int rate;
    int channels;
    const char* encoder; // lame options, or an ffmpeg command with {in} and {out}
};

class Mp3Formats : public testing::TestWithParam<Mp3Case>
{
};

// The decoded length and samples of every kind of MPEG audio file equal what the mpg123
// command decodes, and the levels are the tone's.
TEST_P(Mp3Formats, ExactLengthAndLevels)
{
    const Mp3Case c = GetParam();
    const std::string wav =
        fixtures().wav(std::string(c.name) + ".wav", 2.5, c.rate, c.channels, "sine 1000 gain -6");
    std::string mp3;
    if (std::string(c.encoder).rfind("ffmpeg", 0) == 0) {
        mp3 = fixtures().path(std::string(c.name) + ".mp2");
        std::string command = c.encoder;
        command.replace(command.find("{in}"), 4, "'" + wav + "'");
        command.replace(command.find("{out}"), 5, "'" + mp3 + "'");
        fixtures().run(command);
    } else {
        mp3 = fixtures().mp3(std::string(c.name) + ".mp3", wav, c.encoder);
    }
    HSTREAM h = openDecoding(mp3);
    ASSERT_GT(h, 44u);
    const QWORD length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
    EXPECT_EQ(static_cast<long long>(length), fixtures().mpg123DecodedBytes(mp3));
    // The mpg123 program gives a few samples of MPEG-2 and 2.5 streams one step away
    // (18 of 55,125 in the mpeg2 case), as it did for the audio library's own decoder.
    EXPECT_EQ(vx::test::sampleMismatch(decodeAll(mp3), fixtures().mpg123Samples(mp3), c.rate < 32000 ? 1 : 0),
              "");
    const double seconds = BASS_ChannelBytes2Seconds(h, length);
    EXPECT_NEAR(seconds, 2.5, 0.2); // without a LAME tag the encoder's delay and padding stay

    std::vector<DWORD> levels = readAllLevels(h);
    EXPECT_EQ(levels.size(), static_cast<size_t>(std::ceil(seconds * 50 - 1e-9)));
    // Skip the encoder's delay and fade-in at both ends; the rest is the steady tone.
    for (size_t i = 10; i + 10 < levels.size(); ++i) {
        EXPECT_NEAR(left(levels[i]), kMinus6dB, kMinus6dB * 0.06) << "window " << i;
        EXPECT_NEAR(right(levels[i]), kMinus6dB, kMinus6dB * 0.06) << "window " << i;
    }
    BASS_StreamFree(h);
}

INSTANTIATE_TEST_SUITE_P(
    Mpeg, Mp3Formats,
    testing::Values(Mp3Case{"cbr", 44100, 2, "-b 128"}, Mp3Case{"vbr", 44100, 2, "-V 2"},
                    Mp3Case{"vbr_no_xing", 44100, 2, "-V 4 -t"}, Mp3Case{"cbr_no_info", 48000, 1, "-b 64 -t"},
                    Mp3Case{"id3", 44100, 2, "-b 128 --tt Title --ta Artist --add-id3v2 --id3v1-only"},
                    Mp3Case{"id3v2", 44100, 2, "-b 96 --tt 标题 --id3v2-only --pad-id3v2-size 5000"},
                    Mp3Case{"mpeg2", 22050, 2, "-b 64"}, Mp3Case{"mpeg2_vbr", 16000, 1, "-V 5"},
                    Mp3Case{"mpeg25", 8000, 1, "-b 16"}, Mp3Case{"mpeg25_11k", 11025, 2, "-b 32"},
                    Mp3Case{"layer2", 44100, 2,
                            "ffmpeg -v quiet -y -i {in} -c:a mp2 -b:a 192k -f mp2 {out}"}),
    [](const testing::TestParamInfo<Mp3Case>& info) { return std::string(info.param.name); });

TEST(AudioDecoding, GaplessMp3HasTheSourceLength)
{
    const std::string wav = fixtures().wav("gapless.wav", 5, 44100, 2);
    for (const char* options : {"-b 128", "-V 2"}) {
        SCOPED_TRACE(options);
        HSTREAM h = openDecoding(fixtures().mp3("gapless.mp3", wav, options));
        ASSERT_GT(h, 44u);
        EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), 5u * 44100 * 4);
        BASS_StreamFree(h);
    }
}

// Sample-accurate seeking: reading after a seek gives the samples a straight read gives
// at that frame.
TEST(AudioDecoding, SeekingThenReadingGivesTheSamplesAtThatPosition)
{
    const std::string wav = fixtures().wav("sweep.wav", 3, 44100, 2, "sine 100-5000");
    const std::string mp3 = fixtures().mp3("sweep.mp3", wav, "-V 3");
    // Low-rate VBR frames whose data reaches far back into the bit reservoir.
    const std::string lowRate = fixtures().mp3("sweep_low.mp3", wav, "-V 4 -t");
    for (const std::string& path : {wav, mp3, lowRate}) {
        SCOPED_TRACE(path);
        auto straight = vx::audio::openStreamDecoder(path);
        ASSERT_TRUE(straight);
        std::vector<std::int16_t> all(static_cast<size_t>(straight->lengthFrames()) * 2);
        ASSERT_EQ(straight->read(all.data(), straight->lengthFrames()), straight->lengthFrames());

        auto seeking = vx::audio::openStreamDecoder(path);
        std::vector<std::int64_t> frames{100000, 1, 77777, 1153};
        for (std::int64_t frame = 1000; frame + 1000 < straight->lengthFrames(); frame += 7919)
            frames.push_back(frame);
        for (std::int64_t frame : frames) {
            ASSERT_TRUE(seeking->seek(frame));
            std::vector<std::int16_t> part(2000);
            ASSERT_EQ(seeking->read(part.data(), 1000), 1000);
            EXPECT_TRUE(std::equal(part.begin(), part.end(), all.begin() + frame * 2)) << "frame " << frame;
        }
    }

    // Through the library: positions are bytes, and the level after a seek is that of
    // the window there.
    const std::string quietThenLoud = fixtures().path("quiet_loud.wav");
    fixtures().run("sox -D -r 44100 -c 2 -n -b 16 " + quietThenLoud +
                   " synth 2 sine 1000 gain -60 : synth 1 sine 1000");
    HSTREAM h = openDecoding(quietThenLoud);
    ASSERT_GT(h, 44u);
    ASSERT_TRUE(BASS_ChannelSetPosition(h, 2 * 44100 * 4, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 2u * 44100 * 4);
    EXPECT_NEAR(left(BASS_ChannelGetLevel(h)), kFullScale, 2);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 2u * 44100 * 4 + 882 * 4);
    ASSERT_TRUE(BASS_ChannelSetPosition(h, 0, BASS_POS_BYTE));
    EXPECT_LT(left(BASS_ChannelGetLevel(h)), 40);
    EXPECT_FALSE(BASS_ChannelSetPosition(h, 3 * 44100 * 4 + 4, BASS_POS_BYTE)); // past the end
    BASS_StreamFree(h);
}

// Taking over from a straight read: where a decoder offers an exact resumption point,
// reading from there to the end gives the straight read's samples bit for bit, at every
// point tried. Offered for MPEG-1 Layer III and uncompressed PCM, not for MPEG-2 and 2.5
// (whose mono files differ in single samples after a resumption) nor compressed formats.
struct ResumeCase
{
    const char* name;
    const char* lameOptions; // empty: the source WAV itself, or the sox format in `soxFormat`
    int channels;
    bool offered;
    const char* soxFormat = nullptr; // a sox-made file of this name instead
};

class ExactResumption : public testing::TestWithParam<ResumeCase>
{
};

TEST_P(ExactResumption, GivesTheStraightSamplesToTheEnd)
{
    const ResumeCase c = GetParam();
    AudioFixtures& f = fixtures();
    const std::string source = f.path(std::string("resume_") + std::to_string(c.channels) + ".wav");
    if (!std::ifstream(source))
        f.run("sox -D -r 44100 -c " + std::to_string(c.channels) + " -n -b 16 '" + source +
              "' synth 30 pinknoise tremolo 0.7 100 gain -3");
    std::string path = source;
    if (c.soxFormat) {
        path = f.path(c.name);
        f.run("sox -D '" + source + "' " + c.soxFormat + " '" + path + "'");
    } else if (*c.lameOptions) {
        path = f.mp3(std::string(c.name) + ".mp3", source, c.lameOptions);
    }
    const std::vector<std::int16_t> straight = decodeAll(path);
    auto probe = vx::audio::openStreamDecoder(path);
    ASSERT_TRUE(probe);
    const int channels = probe->channels();
    const std::int64_t length = probe->lengthFrames();
    ASSERT_EQ(static_cast<std::int64_t>(straight.size()), length * channels);

    for (std::int64_t target : {length / 2, length / 7, length - length / 5, std::int64_t{44100 * 3 + 17}}) {
        SCOPED_TRACE(target);
        auto resumed = vx::audio::openStreamDecoder(path);
        const std::int64_t landed = resumed->seekExactly(target);
        if (!c.offered) {
            EXPECT_EQ(landed, -1);
            continue;
        }
        ASSERT_GE(landed, 0);
        EXPECT_LE(landed, target);
        EXPECT_GT(landed, target - 2 * 1152);
        EXPECT_EQ(resumed->position(), landed);
        std::vector<std::int16_t> rest;
        std::vector<std::int16_t> chunk(4096 * static_cast<size_t>(channels));
        for (std::int64_t got; (got = resumed->read(chunk.data(), 4096)) > 0;)
            rest.insert(rest.end(), chunk.begin(), chunk.begin() + got * channels);
        EXPECT_EQ(vx::test::sampleMismatch(rest, {straight.begin() + landed * channels, straight.end()}, 0),
                  "");
        EXPECT_TRUE(resumed->regular());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ExactResumption,
    testing::Values(ResumeCase{"cbr128", "-b 128", 2, true}, ResumeCase{"cbr64_mono", "-b 64 -m m", 1, true},
                    ResumeCase{"v9_mpeg1", "-V 9 --resample 44.1", 2, true},
                    ResumeCase{"v9_mpeg1_mono", "-V 9 --resample 32", 1, true},
                    ResumeCase{"b32_48k", "-b 32 --resample 48", 2, true},
                    ResumeCase{"b32_48k_mono", "-b 32 --resample 48 -m m", 1, true},
                    ResumeCase{"crc_dual", "-p -m d -b 96", 2, true}, ResumeCase{"v0", "-V 0", 2, true},
                    ResumeCase{"mpeg2_v9_mono", "-V 9", 1, false},
                    ResumeCase{"mpeg2_b64", "-b 64 --resample 24", 2, false},
                    ResumeCase{"mpeg25_v9", "-V 9 --resample 8", 2, false}, ResumeCase{"wav", "", 2, true},
                    ResumeCase{"wav_mono", "", 1, true}, ResumeCase{"s24.wav", "", 2, true, "-b 24"},
                    ResumeCase{"float.wav", "", 1, true, "-e float"},
                    ResumeCase{"s16.aiff", "", 2, true, "-b 16"},
                    ResumeCase{"s16.flac", "", 2, false, "-b 16"}),
    [](const testing::TestParamInfo<ResumeCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

// Irregular input takes back the promise: a straight read through a damaged stretch, or
// to a cut-off end, is no longer regular, so its reader does not trust a second one.
TEST(AudioDecoding, DamageMakesAReadIrregular)
{
    AudioFixtures& f = fixtures();
    const std::string whole = f.mp3("regular.mp3", f.wav("regular.wav", 6, 44100, 2, "sine 1000 gain -6"));
    std::vector<char> damaged = readBytes(whole);
    std::fill(damaged.begin() + 30000, damaged.begin() + 40000, '\0');
    writeBytes(f.path("irregular.mp3"), damaged);
    const std::vector<char> wav = readBytes(f.path("regular.wav"));
    writeBytes(f.path("cut.wav"), {wav.begin(), wav.end() - 100000});
    for (const auto& [path, regular] :
         {std::pair{whole, true}, std::pair{f.path("irregular.mp3"), false},
          std::pair{f.path("regular.wav"), true}, std::pair{f.path("cut.wav"), false}}) {
        auto decoder = vx::audio::openStreamDecoder(path);
        ASSERT_TRUE(decoder);
        std::vector<std::int16_t> chunk(8192);
        while (decoder->read(chunk.data(), 4096) > 0) {
        }
        EXPECT_EQ(decoder->regular(), regular) << path;
    }
}

TEST(AudioDecoding, HandlesAreDistinctAboveFortyFourAndFailQuietlyOnceFreed)
{
    const std::string path = fixtures().wav("handles.wav", 0.5, 44100, 1);
    HSTREAM a = openDecoding(path);
    HSTREAM b = openDecoding(path);
    EXPECT_GT(a, 44u);
    EXPECT_GT(b, 44u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(BASS_StreamFree(a));

    float value = 0.25f;
    for (HSTREAM dead : {a, HSTREAM{0}, HSTREAM{44}, HSTREAM{0xDEADBEEF}}) {
        SCOPED_TRACE(dead);
        EXPECT_FALSE(BASS_StreamFree(dead));
        EXPECT_FALSE(BASS_ChannelPlay(dead, FALSE));
        EXPECT_FALSE(BASS_ChannelPause(dead));
        EXPECT_FALSE(BASS_ChannelStop(dead));
        EXPECT_EQ(BASS_ChannelIsActive(dead), BASS_ACTIVE_STOPPED);
        EXPECT_EQ(BASS_ChannelGetLength(dead, BASS_POS_BYTE), static_cast<QWORD>(-1));
        EXPECT_LT(BASS_ChannelBytes2Seconds(dead, 1000), 0);
        EXPECT_EQ(BASS_ChannelGetPosition(dead, BASS_POS_BYTE), static_cast<QWORD>(-1));
        EXPECT_FALSE(BASS_ChannelSetPosition(dead, 0, BASS_POS_BYTE));
        EXPECT_EQ(BASS_ChannelGetLevel(dead), 0xFFFFFFFFu);
        EXPECT_FALSE(BASS_ChannelSetAttribute(dead, BASS_ATTRIB_VOL, 0.5f));
        EXPECT_FALSE(BASS_ChannelGetAttribute(dead, BASS_ATTRIB_VOL, &value));
        EXPECT_EQ(value, 0.25f);
    }
    // A decoding stream cannot be played.
    EXPECT_FALSE(BASS_ChannelPlay(b, FALSE));
    EXPECT_TRUE(BASS_StreamFree(b));
    EXPECT_EQ(BASS_GetVersion() >> 16, 0x0204u);
}

// A damaged MP3 is decoded through, as the converter and the speech core decode it: past
// a stretch of zero bytes longer than 64 KiB, as a broken copy leaves, and past junk
// before the first frame.
TEST(AudioDecoding, DecodesThroughADamagedMp3)
{
    AudioFixtures& f = fixtures();
    const std::string whole = f.mp3("whole.mp3", f.wav("whole.wav", 10, 44100, 2, "sine 1000 gain -6"));
    const std::vector<char> bytes = readBytes(whole);

    std::vector<char> zeroed = bytes; // about 4.4 of the 10 seconds
    std::fill(zeroed.begin() + 40000, zeroed.begin() + 110000, '\0');
    writeBytes(f.path("zeroed.mp3"), zeroed);
    HSTREAM h = openDecoding(f.path("zeroed.mp3"));
    ASSERT_GT(h, 44u);
    const double seconds = BASS_ChannelBytes2Seconds(h, BASS_ChannelGetLength(h, BASS_POS_BYTE));
    EXPECT_NEAR(seconds, 10 - 70000 / 16000.0, 0.2);
    const std::vector<DWORD> levels = readAllLevels(h);
    ASSERT_EQ(levels.size(), static_cast<size_t>(std::ceil(seconds * 50)));
    for (size_t window : {size_t{100}, levels.size() - 50}) // before and after the stretch
        EXPECT_NEAR(left(levels[window]), kMinus6dB, kMinus6dB * 0.06) << "window " << window;
    BASS_StreamFree(h);
    // Frames dropped at the resync leave silence in their place, so a seek past the
    // stretch lands where a straight read arrives.
    const std::vector<std::int16_t> straight = decodeAll(f.path("zeroed.mp3"));
    auto seeking = vx::audio::openStreamDecoder(f.path("zeroed.mp3"));
    const std::int64_t frame = seeking->lengthFrames() - 44100;
    ASSERT_TRUE(seeking->seek(frame));
    std::vector<std::int16_t> part(2000);
    ASSERT_EQ(seeking->read(part.data(), 1000), 1000);
    EXPECT_EQ(vx::test::sampleMismatch(
                  part, {straight.begin() + frame * 2, straight.begin() + frame * 2 + 2000}, 1000),
              "");

    std::vector<char> junkFirst(70000, '\0');
    for (size_t i = 0; i < junkFirst.size(); i += 7)
        junkFirst[i] = static_cast<char>(i * 7919 % 251);
    junkFirst.insert(junkFirst.end(), bytes.begin(), bytes.end());
    writeBytes(f.path("junk_first.mp3"), junkFirst);
    const std::vector<std::int16_t> decoded = decodeAll(f.path("junk_first.mp3"));
    EXPECT_FALSE(decoded.empty());
    EXPECT_TRUE(decoded == decodeAll(whole)) << "every frame of the recording after the junk";
}

// An ID3v2 header written at a frame boundary in the middle of a recording, its size
// running far past the end, is damage, not a tag that swallows the rest: streamed (the
// converter, the speech core) and scanned (the player) the whole recording decodes, and
// the twelve bytes are told as skipped where they stand.
TEST(AudioDecoding, TagHeaderInTheMiddleIsDamageNotTheEnd)
{
    AudioFixtures& f = fixtures();
    const std::string whole =
        f.mp3("tagmid_src.mp3", f.wav("tagmid_src.wav", 20, 44100, 2, "sine 1000 gain -6"));
    std::vector<char> bytes = readBytes(whole);
    auto syncAt = [&](std::size_t i) {
        return i + 3 < bytes.size() && static_cast<unsigned char>(bytes[i]) == 0xFF &&
               static_cast<unsigned char>(bytes[i + 1]) == 0xFB;
    };
    std::size_t middle = bytes.size() / 2; // a frame that another follows (417 or 418 bytes)
    while (!(syncAt(middle) && (syncAt(middle + 417) || syncAt(middle + 418))))
        ASSERT_LT(++middle, bytes.size());
    const char tag[] = {'I', 'D', '3', 4, 0, 0, 0x7f, 0x7f, 0x7f, 0x7f, 0, 0};
    bytes.insert(bytes.begin() + std::ptrdiff_t(middle), std::begin(tag), std::end(tag));
    writeBytes(f.path("tagmid.mp3"), bytes);

    const std::vector<std::int16_t> original = decodeAll(whole);
    auto seekable = vx::audio::openStreamDecoder(f.path("tagmid.mp3"));
    ASSERT_TRUE(seekable);
    EXPECT_EQ(seekable->lengthFrames() * 2, std::int64_t(original.size()));
    EXPECT_EQ(decodeAll(f.path("tagmid.mp3")).size(), original.size());

    vx::decoding::DamageLog damage;
    vx::decoding::DecodeOptions streamed;
    streamed.damage = &damage;
    auto decoder = vx::decoding::openDecoder(f.path("tagmid.mp3"), streamed);
    std::vector<std::int16_t> chunk(4096 * 2);
    std::int64_t frames = 0;
    for (std::int64_t got; (got = decoder->read(chunk.data(), 4096)) > 0;)
        frames += got;
    EXPECT_EQ(frames * 2, std::int64_t(original.size()));
    const std::vector<std::string> told = damage.sentences(44100);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().rfind("skipped 12 damaged bytes at 0:", 0), 0u) << told.front();
    EXPECT_NEAR(std::stod(told.front().substr(told.front().rfind(':') + 1)), 10, 0.5) << told.front();
}

// Damaged and odd input gives a failed handle or a shorter stream, never a crash or hang.
TEST(AudioDecoding, BadInput)
{
    AudioFixtures& f = fixtures();
    const std::string wav = f.wav("bad_src.wav", 5, 44100, 2);
    const std::string mp3 = f.mp3("bad_src.mp3", wav, "-b 128");
    const std::vector<char> mp3Bytes = readBytes(mp3);
    const std::vector<char> wavBytes = readBytes(wav);

    writeBytes(f.path("empty.mp3"), {});
    std::ofstream(f.path("text.mp3")) << "This is not an MP3 file.\nJust some lines of text.\n";
    writeBytes(f.path("truncated.mp3"), {mp3Bytes.begin(), mp3Bytes.begin() + mp3Bytes.size() / 2});
    std::vector<char> garbage(mp3Bytes.begin(), mp3Bytes.begin() + mp3Bytes.size() / 2);
    for (int i = 0; i < 3000; ++i)
        garbage.push_back(static_cast<char>((i * 7919) % 251));
    garbage.insert(garbage.end(), mp3Bytes.begin() + mp3Bytes.size() / 2, mp3Bytes.end());
    writeBytes(f.path("garbage.mp3"), garbage);
    std::vector<char> brokenHeader = wavBytes;
    for (size_t i = 12; i < 36; ++i)
        brokenHeader[i] = '\x7f';
    writeBytes(f.path("broken_header.wav"), brokenHeader);
    writeBytes(f.path("truncated.wav"), {wavBytes.begin(), wavBytes.begin() + wavBytes.size() / 3});
    writeBytes(f.path("中文 名字 带空格.mp3"), mp3Bytes);

    struct Case
    {
        const char* name;
        bool opens;
        double minSeconds, maxSeconds;
    } cases[] = {
        {"missing.mp3", false, 0, 0},      {"empty.mp3", false, 0, 0},
        {"text.mp3", false, 0, 0},         {"truncated.mp3", true, 2.4, 2.6},
        {"garbage.mp3", true, 4.9, 5.2},   {"broken_header.wav", false, 0, 0},
        {"truncated.wav", true, 1.6, 1.7}, {"中文 名字 带空格.mp3", true, 5.0, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HSTREAM h = openDecoding(f.path(c.name));
        if (!c.opens) {
            EXPECT_EQ(h, 0u);
            continue;
        }
        ASSERT_GT(h, 44u);
        const double seconds = BASS_ChannelBytes2Seconds(h, BASS_ChannelGetLength(h, BASS_POS_BYTE));
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        std::vector<DWORD> levels = readAllLevels(h);
        EXPECT_LE(levels.size(), static_cast<size_t>(seconds * 50) + 1);
        EXPECT_EQ(BASS_ChannelGetLevel(h), BASS_LEVEL_END);
        BASS_StreamFree(h);
    }
}

} // namespace
