// The level envelope, its arithmetic and the load of the answer recording.

#include "audiofixtures.h"
#include "levelanalysis.h"
#include "levelenvelope.h"
#include "nullaudiolibrary.h"
#include "nulloutput.h"
#include "recordingloader.h"
#include "referenceloader.h"
#include "stream.h"

#include <QFile>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using vx::test::AudioFixtures;

AudioFixtures& fixtures()
{
    static AudioFixtures instance;
    return instance;
}

QString qpath(const std::string& path)
{
    return QString::fromStdString(path);
}

const auto* const environment = testing::AddGlobalTestEnvironment(new vx::test::NullAudioLibrary);

TEST(LevelEnvelope, EachWindowStandsForItsOwnTwentyMillisecondsAndDurationText)
{
    // 10.5 s of 44.1 kHz stereo: N = 501 windows for 10.02 s; half the bytes (5.25 s)
    // is window 262, the window measured at 5.24 s, whatever the stream's length.
    const double perSecond = 44100 * 4;
    const std::uint32_t p = 463050 * 4;
    EXPECT_EQ(vx::windowOfByte(p / 2, perSecond), 262);
    EXPECT_EQ(vx::windowOfByte(0, perSecond), 0);
    EXPECT_EQ(vx::windowOfByte(p, perSecond), 525);
    EXPECT_EQ(vx::windowOfByte(1000, 0), 0);
    EXPECT_EQ(vx::firstByteOfWindow(250, perSecond), 882000); // 5.0 s
    EXPECT_EQ(vx::windowOfByte(vx::firstByteOfWindow(501, perSecond), perSecond), 501);
    EXPECT_EQ(vx::windowOfByte(0xFFFFFFFFu, perSecond), 1217394); // 6.76 hours, no wrap
    // The picture of the 501 windows takes 10.02 / 10.5 of the strip; all of a stream
    // of whole seconds (and a window).
    EXPECT_DOUBLE_EQ(vx::envelopeShare(501, p, perSecond), 10.02 / 10.5);
    EXPECT_DOUBLE_EQ(vx::envelopeShare(501, 441000 * 4, perSecond), 1.0);
    EXPECT_DOUBLE_EQ(vx::envelopeShare(501, 0, perSecond), 1.0);

    struct Case
    {
        std::int32_t n;
        const char* text;
    } cases[] = {{1, "时长：0:0"},
                 {251, "时长：0:5"},
                 {3051, "时长：1:1"},
                 {36001, "时长：12:0"},
                 {180001, "时长：60:0"}};
    for (const Case& c : cases)
        EXPECT_EQ(vx::durationText(c.n), QString::fromUtf8(c.text)) << c.n;

    EXPECT_EQ(vx::leftLevel(vx::kEndOfDataWord), -1);
    EXPECT_EQ(vx::rightLevel(vx::kEndOfDataWord), -1);
    EXPECT_EQ(vx::leftLevel(0x00101234), 0x1234);
    EXPECT_EQ(vx::rightLevel(0x00101234), 0x10);
}

TEST(RecordingLoader, EnvelopeCountsAndFigures)
{
    struct Case
    {
        const char* name;
        std::string path;
        std::int32_t seconds;
        bool endsWithEndWord;
    } cases[] = {
        {"0.5 s", fixtures().wav("half.wav", 0.5, 44100, 2), 0, false},
        {"5 s", fixtures().wav("five.wav", 5, 22050, 1), 5, true},
        {"61.5 s", fixtures().mp3("long.mp3", fixtures().wav("long.wav", 61.5, 44100, 2), "-b 128"), 61,
         false},
    };
    vx::AnswerRecording recording;
    vx::RecordingLoader loader(recording);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int handOvers = 0;
        vx::RecordingLoader::Hooks hooks{{}, [&] { ++handOvers; }, std::chrono::milliseconds(0)};
        ASSERT_EQ(loader.load(qpath(c.path), hooks), vx::RecordingLoader::Outcome::Loaded);
        EXPECT_GT(recording.stream, 44u);
        EXPECT_EQ(recording.seconds, c.seconds);
        ASSERT_EQ(recording.envelope.size(), static_cast<size_t>(c.seconds * 50 + 1));
        EXPECT_EQ(recording.envelope.back() == vx::kEndOfDataWord, c.endsWithEndWord);
        for (size_t i = 0; i + 1 < recording.envelope.size(); ++i)
            ASSERT_GT(vx::leftLevel(recording.envelope[i]), 10000) << "window " << i;
        EXPECT_EQ(recording.playbackBytes, BASS_ChannelGetLength(recording.stream, BASS_POS_BYTE));
        EXPECT_EQ(recording.currentFile, qpath(c.path));
        if (c.seconds == 61) {
            EXPECT_EQ(vx::durationText(static_cast<std::int32_t>(recording.envelope.size())),
                      QString::fromUtf8("时长：1:1"));
            EXPECT_EQ(handOvers, 3051); // pending events are handled after every window
        }
    }
}

// A long recording is measured in two halves at once where its form allows an exact
// take-over; either way the envelope is word for word the one the decoding stream gives
// read straight from the start, in every form the player meets.
TEST(LevelAnalysis, LongRecordingsGiveTheStraightEnvelopeWordForWord)
{
    AudioFixtures& f = fixtures();
    // Speech-like: noise whose loudness swells and fades to silence, a little over the
    // two minutes from which the analysis splits.
    for (int channels : {1, 2})
        f.run("sox -D -r 44100 -c " + std::to_string(channels) + " -n -b 16 {dir}/speech" +
              std::to_string(channels) + ".wav synth 128.5 pinknoise tremolo 0.4 100 gain -3");
    struct Case
    {
        const char* name;
        int channels;
        const char* lameOptions; // empty: the WAV itself
        bool split;
        double damagedAt = 0; // a copy of mpeg1_cbr with 20,000 zero bytes there (0: none)
    } cases[] = {
        {"mpeg1_cbr", 2, "-b 128", true},
        {"mpeg1_v9", 2, "-V 9 --resample 44.1", true},
        {"mpeg1_v9_mono", 1, "-V 9 --resample 32", true},
        {"mpeg1_b32_48k", 2, "-b 32 --resample 48", true},
        {"mpeg1_vbr_mono", 1, "-V 2", true},
        {"mpeg2_v9_mono", 1, "-V 9", false},
        {"mpeg2_cbr", 2, "-b 64 --resample 24", false},
        {"mpeg25_v9", 2, "-V 9 --resample 8", false},
        {"mpeg25_mono", 1, "-b 16 --resample 11.025", false},
        {"wav_stereo", 2, "", true},
        {"wav_mono", 1, "", true},
        // Damage in either half: the read that meets it is irregular, and the calling
        // thread measures the second half itself.
        {"damaged_first_half", 2, "", true, 0.2},
        {"damaged_second_half", 2, "", true, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = f.path("speech" + std::to_string(c.channels) + ".wav");
        std::string path =
            *c.lameOptions ? f.mp3(std::string(c.name) + ".mp3", source, c.lameOptions) : source;
        if (c.damagedAt > 0) {
            std::ifstream in(f.path("mpeg1_cbr.mp3"), std::ios::binary);
            std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * c.damagedAt), 20000, '\0');
            path = f.path(std::string(c.name) + ".mp3");
            std::ofstream(path, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }

        const HSTREAM straight = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
        ASSERT_GT(straight, 44u);
        const auto lengthBytes = static_cast<std::uint32_t>(BASS_ChannelGetLength(straight, BASS_POS_BYTE));
        const auto seconds = static_cast<std::int32_t>(BASS_ChannelBytes2Seconds(straight, lengthBytes));
        std::vector<vx::LevelWord> expected(static_cast<size_t>(vx::envelopeCount(seconds)));
        for (vx::LevelWord& word : expected)
            word = BASS_ChannelGetLevel(straight);
        BASS_StreamFree(straight);

        const auto measured = vx::measureEnvelope(QByteArray::fromStdString(path));
        ASSERT_TRUE(measured);
        EXPECT_EQ(measured->seconds, seconds);
        ASSERT_EQ(measured->levels.size(), expected.size());
        const auto differs = std::mismatch(expected.begin(), expected.end(), measured->levels.begin());
        EXPECT_TRUE(differs.first == expected.end())
            << "window " << differs.first - expected.begin() << " of " << expected.size();

        // Whether the form was measured in two halves: its decoder offers the take-over.
        EXPECT_GE(seconds, 120); // long enough to be split
        const auto decoder = vx::audio::openStreamDecoder(path);
        EXPECT_EQ(decoder->seekExactly(decoder->lengthFrames() / 2) >= 0, c.split);
    }
}

// An analysis given up while its second half runs on the worker gives nothing, leaves
// nothing running, and the next one measures in full.
TEST(LevelAnalysis, GivingUpASplitAnalysisStopsItsWorker)
{
    AudioFixtures& f = fixtures();
    const std::string path = f.mp3("giving_up.mp3", f.wav("giving_up.wav", 150, 22050, 1, "sine 440 gain -6"),
                                   "-b 32 --resample 32");
    int handOvers = 0;
    EXPECT_FALSE(vx::measureEnvelope(
        QByteArray::fromStdString(path), [&] { return ++handOvers < 100; }, std::chrono::milliseconds(0)));
    EXPECT_EQ(handOvers, 100);
    const auto measured = vx::measureEnvelope(QByteArray::fromStdString(path));
    ASSERT_TRUE(measured);
    EXPECT_EQ(measured->levels.size(), 150u * 50 + 1);
    EXPECT_NE(measured->levels[150 * 50 - 1], vx::kEndOfDataWord);
}

// With 5 s of silence followed by 5.5 s of tone, the window at the byte of 5 s is the
// first loud one, and the window at half the bytes of the 10.5 s stream is 5.24 s's.
TEST(RecordingLoader, TheWindowOfAPositionIsTheWindowMeasuredThere)
{
    const std::string path = fixtures().path("quiet_loud.wav");
    fixtures().run("sox -D -r 44100 -c 2 -n -b 16 " + path +
                   " synth 5 sine 1000 gain -200 : synth 5.5 sine 1000");
    vx::AnswerRecording recording;
    vx::RecordingLoader loader(recording);
    ASSERT_EQ(loader.load(qpath(path)), vx::RecordingLoader::Outcome::Loaded);
    const auto n = static_cast<std::int32_t>(recording.envelope.size());
    ASSERT_EQ(n, 501);
    EXPECT_DOUBLE_EQ(recording.bytesPerSecond, 44100 * 4);
    EXPECT_EQ(vx::windowOfByte(recording.playbackBytes / 2, recording.bytesPerSecond), 262);
    EXPECT_EQ(
        vx::windowOfByte(vx::firstByteOfWindow(250, recording.bytesPerSecond), recording.bytesPerSecond),
        250);
    EXPECT_EQ(recording.envelope[249], 0u);
    EXPECT_NEAR(vx::leftLevel(recording.envelope[250]), 32767, 2);
}

TEST(RecordingLoader, AFailedLoadChangesNothingButTheStream)
{
    const std::string good = fixtures().wav("good.wav", 2, 44100, 1);
    vx::AnswerRecording recording;
    vx::RecordingLoader loader(recording);
    ASSERT_EQ(loader.load(qpath(good)), vx::RecordingLoader::Outcome::Loaded);
    const vx::AnswerRecording before = recording;

    // Not there, not audio, and playable but gone before the decoding stream opens.
    std::ofstream(fixtures().path("text.mp3")) << "not audio\n";
    const std::string vanishing = fixtures().wav("vanishing.wav", 1, 44100, 1);
    struct Case
    {
        std::string path;
        std::function<void()> analysisStarting;
    } cases[] = {{fixtures().path("missing.mp3"), {}},
                 {fixtures().path("text.mp3"), {}},
                 {vanishing, [&] { std::filesystem::remove(vanishing); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(loader.load(qpath(c.path), {c.analysisStarting, {}}), vx::RecordingLoader::Outcome::Failed);
        EXPECT_EQ(recording.stream, 0u);
        EXPECT_EQ(recording.currentFile, qpath(c.path));
        EXPECT_EQ(recording.envelope, before.envelope);
        EXPECT_EQ(recording.seconds, before.seconds);
        EXPECT_EQ(recording.playbackBytes, before.playbackBytes);
    }
    // The old stream was released: its handle is dead.
    EXPECT_EQ(BASS_ChannelGetLength(before.stream, BASS_POS_BYTE), static_cast<QWORD>(-1));
}

// A load started from inside the analysis (a click handled among pending events) wins;
// the overtaken load leaves the state to it.
TEST(RecordingLoader, ALoadThatReentersOvertakesTheRunningOne)
{
    const std::string first =
        fixtures().mp3("first.mp3", fixtures().wav("first.wav", 20, 44100, 2), "-b 128");
    const std::string second = fixtures().wav("第二个 文件.wav", 3, 44100, 2, "sine 1000 gain -6");
    vx::AnswerRecording recording;
    vx::RecordingLoader loader(recording);
    bool reentered = false;
    int handOvers = 0;
    vx::RecordingLoader::Hooks hooks;
    hooks.handEventsEvery = std::chrono::milliseconds(0);
    hooks.handleEvents = [&] {
        ++handOvers;
        if (reentered) return;
        reentered = true;
        EXPECT_EQ(loader.load(qpath(second)), vx::RecordingLoader::Outcome::Loaded);
    };
    EXPECT_EQ(loader.load(qpath(first), hooks), vx::RecordingLoader::Outcome::Overtaken);
    ASSERT_TRUE(reentered);
    EXPECT_EQ(handOvers, 1); // the overtaken analysis stopped at once
    EXPECT_EQ(recording.currentFile, qpath(second));
    EXPECT_EQ(recording.seconds, 3);
    ASSERT_EQ(recording.envelope.size(), 151u);
    EXPECT_NEAR(vx::leftLevel(recording.envelope[10]), 16422, 2);
    EXPECT_EQ(recording.playbackBytes, 3u * 44100 * 4);
    EXPECT_EQ(BASS_ChannelGetLength(recording.stream, BASS_POS_BYTE), 3u * 44100 * 4);
}

// The reference strip's load: a click among the analysis's pending events takes a new
// claim and its reference stands; files that are no recording leave the envelope alone.
TEST(ReferenceLoader, ANewerClaimWinsAndFailuresChangeNothing)
{
    const std::string longer =
        fixtures().mp3("reference-long.mp3", fixtures().wav("reference-long.wav", 20, 44100, 2), "-b 128");
    const std::string shorter = fixtures().wav("reference-short.wav", 3, 22050, 1);
    vx::ReferenceLoader loader;
    std::vector<vx::LevelWord> envelope;
    int handOvers = 0;
    vx::RecordingLoadHooks hooks;
    hooks.handEventsEvery = std::chrono::milliseconds(0);
    hooks.handleEvents = [&] {
        if (handOvers++ == 0) {
            EXPECT_EQ(loader.load(loader.claim(), qpath(shorter), {}, envelope),
                      vx::ReferenceLoader::Outcome::Loaded);
        }
    };
    const vx::ReferenceLoader::Claim first = loader.claim();
    EXPECT_EQ(loader.load(first, qpath(longer), hooks, envelope), vx::ReferenceLoader::Outcome::Stale);
    EXPECT_EQ(handOvers, 1); // the stale analysis stopped at once
    ASSERT_EQ(envelope.size(), 151u);

    // A claim made stale before its load starts loads nothing.
    const vx::ReferenceLoader::Claim old = loader.claim();
    loader.claim();
    EXPECT_EQ(loader.load(old, qpath(longer), {}, envelope), vx::ReferenceLoader::Outcome::Stale);

    const std::string text = fixtures().path("notes.txt");
    fixtures().run("echo hello > " + text);
    EXPECT_EQ(loader.load(loader.claim(), qpath(text), {}, envelope),
              vx::ReferenceLoader::Outcome::NotPlayable);
    EXPECT_EQ(loader.load(loader.claim(), QStringLiteral("/no/such/file.mp3"), {}, envelope),
              vx::ReferenceLoader::Outcome::NotPlayable);
    EXPECT_EQ(envelope.size(), 151u);
}

} // namespace
