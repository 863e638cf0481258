// The speech voice on the file output (the null clock paced in real time, writing what
// is heard): what a Chinese reply sounds like, how long it lasts, and a second Speak
// cutting the first short.

#include "audiofixtures.h"
#include "fileoutput.h"
#include "speechsynthesizer.h"
#include "speechvoice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <vector>

namespace {

using vx::speech::SpeechVoice;
using Clock = std::chrono::steady_clock;

// Each test gives a voice a factory for its output, speaks through it, and follows the speech with
// timed waits: a zero wait polls, a longer one returns false if the speech is still going on.
// Tests of the sound then read back the WAV file the output wrote and set it against a fresh
// synthesis of the same text, which is the yardstick for both length and loudness. The voice is
// still alive when the file is read, so the file must be complete as soon as the wait reports the
// end.
const QString kReply = QStringLiteral("好的，我们要广播啦！");
const QString kHelp = QStringLiteral("我可以帮你打开学生电脑，广播电脑，停止广播，你来试试吧。");

// One folder is shared by the tests and lives until the program ends, so each test needs a file
// name of its own.
vx::test::AudioFixtures& folder()
{
    static vx::test::AudioFixtures instance;
    return instance;
}

// What the file output heard: left channel of the stereo float WAV, and its rate.
struct Heard
{
    std::vector<float> left;
    int rate = 0;
    double seconds() const { return rate ? double(left.size()) / rate : 0.0; }
};

// A file that cannot be opened gives no samples and rate 0, which the rate check in the first test
// turns into a failure.
Heard readHeard(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    Heard heard;
    if (!file) return heard;
    std::vector<float> frames(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    heard.rate = info.samplerate;
    for (sf_count_t i = 0; i < info.frames; ++i)
        heard.left.push_back(frames[static_cast<size_t>(i) * info.channels]);
    return heard;
}

// Root mean square of each 20 ms window.
std::vector<double> loudness(const std::vector<float>& samples, int rate)
{
    // At 22050 Hz a window is 441 samples. The rate must be at least 50, or the window would be 0
    // and the loop would never advance. A last partial window is dropped.
    const size_t window = static_cast<size_t>(rate / 50);
    std::vector<double> out;
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        double energy = 0;
        for (size_t i = at; i < at + window; ++i)
            energy += double(samples[i]) * samples[i];
        out.push_back(std::sqrt(energy / window));
    }
    return out;
}

// Pearson correlation over the shorter length.
double correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    const size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i)
        ma += a[i], mb += b[i];
    ma /= n, mb /= n;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

// The path is captured by value because the factory may run after the argument is gone.
SpeechVoice::OutputFactory fileOutput(const std::string& path)
{
    return [path] { return std::make_unique<vx::audio::FileOutput>(path); };
}

double seconds(const QString& text)
{
    const auto speech = vx::speech::synthesize(text.toUtf8().toStdString());
    return double(speech.samples.size()) / speech.rate;
}

} // namespace

TEST(SpeechVoice, AChineseReplyIsHeardWholeAndTheWaitLastsAsLongAsTheSpeech)
{
    const auto synthesized = vx::speech::synthesize(kReply.toUtf8().toStdString());
    ASSERT_TRUE(synthesized.ok);
    const double length = double(synthesized.samples.size()) / synthesized.rate;
    // Ten syllables of Mandarin: a second or two of speech, not a click, not a minute.
    EXPECT_GT(length, 1.0);
    EXPECT_LT(length, 8.0);

    const std::string path = folder().path("reply.wav");
    SpeechVoice voice(fileOutput(path));
    const auto start = Clock::now();
    ASSERT_TRUE(voice.Speak(kReply, SpeechVoice::SVSFlagsAsync));
    EXPECT_FALSE(voice.WaitUntilDone(0)) << "Speak returns while the speech goes on";
    while (!voice.WaitUntilDone(10)) {
    }
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GE(waited, length * 0.95) << "the wait ends when the speech has been heard";

    const Heard heard = readHeard(path);
    // Equal rates make the 20 ms windows below cover equal sample counts on both sides.
    ASSERT_EQ(heard.rate, synthesized.rate);
    ASSERT_GE(heard.left.size(), synthesized.samples.size());
    // A tenth of the rate allows at most 100 ms beyond the speech.
    EXPECT_LT(heard.left.size(), synthesized.samples.size() + heard.rate / 10) << "no long tail of silence";
    // eSpeak varies pitch and noise a little from run to run, so the loudness over
    // time is compared, 20 ms at a time.
    const std::vector<double> heardLoudness = loudness(heard.left, heard.rate);
    std::vector<float> expected;
    // Dividing by 32768 brings 16-bit samples to the float scale of the file, from -1 to just
    // under 1.
    for (std::int16_t v : synthesized.samples)
        expected.push_back(v / 32768.0f);
    const std::vector<double> expectedLoudness = loudness(expected, synthesized.rate);
    EXPECT_GT(correlation(heardLoudness, expectedLoudness), 0.9) << "what was heard is the reply";
    double sum = 0;
    for (double v : heardLoudness)
        sum += v;
    // The correlation ignores gain, so a nearly mute copy could pass it; this checks the absolute
    // level.
    EXPECT_GT(sum / heardLoudness.size(), 0.02) << "speech, not silence";
    EXPECT_TRUE(voice.WaitUntilDone(0));
}

TEST(SpeechVoice, ASecondSpeakCutsTheFirstShort)
{
    const std::string path = folder().path("cut.wav");
    SpeechVoice voice(fileOutput(path));
    ASSERT_TRUE(voice.Speak(kHelp, SpeechVoice::SVSFlagsAsync));
    // Half a second of the first speech is let through before the second cuts in.
    EXPECT_FALSE(voice.WaitUntilDone(500));
    ASSERT_TRUE(voice.Speak(kReply, SpeechVoice::SVSFlagsAsync));
    while (!voice.WaitUntilDone(10)) {
    }
    const double heard = readHeard(path).seconds();
    // Both speeches land in one file. For a reply of 2 s the total must be from 2.4 s to under 3
    // s: the half second already heard, the reply less 5 percent for variation between runs, and
    // up to half a second for the change-over.
    EXPECT_GE(heard, 0.5 + seconds(kReply) * 0.95);
    EXPECT_LT(heard, 1.0 + seconds(kReply)) << "the first speech stopped where it was";
    EXPECT_LT(heard, seconds(kHelp));
}

TEST(SpeechVoice, SilenceEndsTheWaitAtOnce)
{
    SpeechVoice voice(fileOutput(folder().path("silenced.wav")));
    ASSERT_TRUE(voice.Speak(kHelp, SpeechVoice::SVSFlagsAsync));
    // The speech must still be running here, or the wait after silence() would prove nothing.
    EXPECT_FALSE(voice.WaitUntilDone(50));
    voice.silence();
    EXPECT_TRUE(voice.WaitUntilDone(0));
}

TEST(SpeechVoice, WithoutADeviceTheSpeechStillRunsForItsLength)
{
    SpeechVoice voice([] { return std::make_unique<vx::audio::NullOutput>(0, false); });
    const auto start = Clock::now();
    ASSERT_TRUE(voice.Speak(kReply, 0)); // synchronous: returns when the speech has ended
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GE(waited, seconds(kReply) * 0.95);
    EXPECT_TRUE(voice.WaitUntilDone(0));
}

TEST(SpeechVoice, NothingToSayIsDoneAtOnceOrSoon)
{
    SpeechVoice voice(fileOutput(folder().path("empty.wav")));
    EXPECT_TRUE(voice.WaitUntilDone(0)) << "a voice that never spoke";
    EXPECT_TRUE(voice.Speak(QString(), SpeechVoice::SVSFlagsAsync));
    EXPECT_TRUE(voice.WaitUntilDone(1000)) << "an empty reply";
}
