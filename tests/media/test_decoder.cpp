// The decoding library on its own, as the converter and the speech core use it (streamed,
// damage told): which library a file goes to, what it refuses, the damage sentences, and
// a streamed MP3 against the mpg123 command. The seekable side is tested through the
// audio library (test_audiodecoding).

#include "audiofixtures.h"
#include "decoder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace vx::decoding;
using vx::test::AudioFixtures;

AudioFixtures& fixtures()
{
    static AudioFixtures instance;
    return instance;
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::int16_t> readAll(Decoder& decoder)
{
    std::vector<std::int16_t> all, chunk(2048 * std::size_t(decoder.channels()));
    for (std::int64_t got; (got = decoder.read(chunk.data(), 2048)) > 0;)
        all.insert(all.end(), chunk.begin(), chunk.begin() + got * decoder.channels());
    return all;
}

TEST(Decoder, ContainerIsChosenByTheFirstFourBytes)
{
    const struct
    {
        std::string bytes;
        bool sndfile;
    } cases[] = {
        {"RIFF....WAVE", true}, {"RIFX....WAVE", true},
        {"RF64....WAVE", true}, {"BW64....", true},
        {"riff....", true},     {"FORM....AIFF", true},
        {"fLaC....", true},     {"OggS....", true},
        {"caff....", true},     {".snd....", true},
        {"ID3\x04....", false}, {"\xff\xfb\x90\x64", false},
        {"RIF", false},         {"", false},
        {"riFF....", false},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string path = fixtures().path("magic" + std::to_string(i++));
        writeBytes(path, c.bytes);
        EXPECT_EQ(isSndfileContainer(path), c.sndfile);
    }
    EXPECT_FALSE(isSndfileContainer(fixtures().path("missing")));
}

// Refused with a sentence, and at once: a FIFO would block a reader for ever.
TEST(Decoder, RefusesWhatIsNoSoundFile)
{
    AudioFixtures& f = fixtures();
    writeBytes(f.path("empty.mp3"), "");
    writeBytes(f.path("text.wav"), "RIFF but then only words, no chunks at all");
    writeBytes(f.path("words.mp3"), "Not a recording, just a line of text.\n");
    ASSERT_EQ(mkfifo(f.path("pipe.mp3").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(f.path("folder.mp3").c_str(), 0700), 0);
    for (const char* name : {"missing.mp3", "empty.mp3", "text.wav", "words.mp3", "pipe.mp3", "folder.mp3"}) {
        SCOPED_TRACE(name);
        try {
            openDecoder(f.path(name));
            ADD_FAILURE() << "opened";
        } catch (const DecodeError& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
        }
    }
}

TEST(Decoder, MaxChannelsRefusesMoreAndZeroTakesAny)
{
    const std::string wav = fixtures().wav("three.wav", 0.2, 8000, 3);
    EXPECT_THROW(openDecoder(wav, {.maxChannels = 2}), DecodeError);
    const auto decoder = openDecoder(wav);
    EXPECT_EQ(decoder->channels(), 3);
    EXPECT_EQ(decoder->rate(), 8000);
    EXPECT_EQ(readAll(*decoder).size(), 3u * 1600);
}

TEST(Decoder, DamageSentences)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<std::int64_t, std::int64_t>> skips; // at frame, bytes
        std::int64_t endedAt, stated;                             // endedAt < 0: no early end
        std::vector<std::string> sentences;
    } cases[] = {
        {"nothing", {}, -1, 0, {}},
        {"one byte", {{8000, 1}}, -1, 0, {"skipped 1 damaged byte at 0:01.00"}},
        {"same place adds up",
         {{4000, 417}, {4000, 1583}, {12000, 0}, {480000 + 4, 20}},
         -1,
         0,
         {"skipped 2000 damaged bytes at 0:00.50", "skipped 20 damaged bytes at 1:00.00"}},
        {"early end of what was announced",
         {},
         59999,
         120000,
         {"the recording ends early, at 0:07.49 of 0:15.00"}},
        {"early end, nothing announced", {}, 800, 0, {"the recording ends early, at 0:00.10"}},
        {"announced less than was read", {}, 800, 400, {"the recording ends early, at 0:00.10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DamageLog log;
        for (const auto& [at, bytes] : c.skips)
            log.skipped(at, bytes);
        if (c.endedAt >= 0) log.endedEarly(c.endedAt, c.stated);
        EXPECT_EQ(log.empty(), c.sentences.empty());
        EXPECT_EQ(log.sentences(8000), c.sentences);
    }
    EXPECT_EQ(timeText(44100 * 75 + 22050, 44100), "1:15.50");
    EXPECT_EQ(timeText(1000, 0), "0:00.00");
}

// A WAV whose data stops halfway through what its header announces: the first half is
// decoded and the early end is told, with where it stopped and what was announced.
TEST(Decoder, CutWavEndsEarlyAndSaysSo)
{
    AudioFixtures& f = fixtures();
    const std::string wav = f.wav("whole.wav", 1, 8000, 1);
    std::ifstream in(wav, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), 44u + 16000);
    writeBytes(f.path("cut.wav"), bytes.substr(0, 44 + 8000));

    DamageLog damage;
    const auto decoder = openDecoder(f.path("cut.wav"), {.damage = &damage});
    EXPECT_EQ(readAll(*decoder).size(), 4000u);
    EXPECT_FALSE(decoder->regular());
    EXPECT_EQ(damage.sentences(8000),
              std::vector<std::string>{"the recording ends early, at 0:00.50 of 0:01.00"});
}

// Streamed as the converter reads it, an MP3 gives the samples of the mpg123 command.
TEST(Decoder, StreamedMp3GivesTheSamplesOfMpg123)
{
    AudioFixtures& f = fixtures();
    const std::string mp3 = f.mp3("streamed.mp3", f.wav("streamed.wav", 1.5, 44100, 2), "-b 128");
    DamageLog damage;
    const auto decoder = openDecoder(mp3, {.damage = &damage});
    EXPECT_EQ(decoder->rate(), 44100);
    EXPECT_EQ(decoder->channels(), 2);
    EXPECT_EQ(vx::test::sampleMismatch(readAll(*decoder), f.mpg123Samples(mp3), 0), "");
    EXPECT_TRUE(damage.empty());
    EXPECT_TRUE(decoder->regular());
}

} // namespace
