// "mp3towav.exe" run as the application runs it, on recordings made at test time.

#include "audiofixtures.h"
#include "rawprocess.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <sndfile.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The two literals are joined at compile time, so the build has to define VX_PROGRAM_DIR as a
// quoted string.
const QString converter = QStringLiteral(VX_PROGRAM_DIR "/mp3towav.exe");

struct Outcome
{
    int status = -1;
    QString errors;
};

Outcome runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    // A program ended by a signal gives -1, which no normal exit status can equal, so a crash is
    // never mistaken for the refusals (1) or the usage error (2) that the tests expect.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// The zero defaults are what readWav returns for a file it cannot open, so a missing output fails
// the comparisons of rate and channels.
struct Recording
{
    int sampleRate = 0;
    int channels = 0;
    int format = 0;
    std::vector<short> samples; // interleaved
};

Recording readWav(const QString& path)
{
    // libsndfile wants the structure zeroed before opening for reading; it then fills in the rate,
    // channels, format and frame count.
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) return {};
    Recording recording{info.samplerate, info.channels, info.format, {}};
    // A frame holds one sample per channel, so the buffer needs frames times channels: 44100
    // stereo frames take 88200 shorts. The read below counts in frames, and passing it the number
    // of samples would overrun the buffer.
    recording.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_short(file, recording.samples.data(), info.frames);
    sf_close(file);
    return recording;
}

// A 440 Hz tone at half of full scale in every channel, one second long or longer.
void writeTone(const QString& path, int sampleRate, int channels, int subtype, int seconds = 1)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    // A fatal assertion needs a function returning void, which is why the helper hands nothing
    // back. It leaves only this helper, not the test that called it.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // Only the size of this vector matters: the insert in the loop appends the same value that
    // many times, once per channel.
    std::vector<double> frame(static_cast<std::size_t>(channels));
    std::vector<double> frames;
    for (int i = 0; i < sampleRate * seconds; ++i) {
        // libsndfile takes doubles from -1 to 1 as full scale, so a peak of 0.5 becomes about
        // 16384 in 16 bits, far from clipping in any of the sample formats used.
        const double value = 0.5 * std::sin(2 * std::numbers::pi * 440.0 * i / sampleRate);
        frames.insert(frames.end(), frame.size(), value);
    }
    sf_writef_double(file, frames.data(), sampleRate * seconds);
    sf_close(file);
}

// Repeats writeTone's formula in 16-bit steps; the two must change together. At 8000 Hz, frame 5
// is 0.275 of a period, giving 16384 * sin(1.728), about 16182.
double expectedTone(int frame, int sampleRate)
{
    return 0.5 * 32768.0 * std::sin(2 * std::numbers::pi * 440.0 * frame / sampleRate);
}

// A 6-second stereo MP3 made by lame.
QString makeMp3(const QTemporaryDir& dir, const QString& name, int seconds = 6)
{
    // The source WAV is deleted after encoding, so the directory then holds nothing but the MP3.
    // Tests that list or count the files rely on that.
    const QString wav = dir.filePath(name + QStringLiteral(".source.wav"));
    const QString mp3 = dir.filePath(name);
    writeTone(wav, 44100, 2, SF_FORMAT_PCM_16, seconds);
    runProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3});
    QFile::remove(wav);
    return mp3;
}

QStringList filesIn(const QTemporaryDir& dir)
{
    // Hidden files are included so that a temporary file with a leading dot is noticed too.
    // Folders are left out, and sorting by name lets callers compare with a fixed list.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

struct WavCase
{
    const char* name;
    int subtype;
    int sampleRate;
    int channels;
    // Allows for rounding in the source format: one step of 8-bit audio is 256 steps of 16-bit
    // audio, hence 256.0 for that case and 1.0 for the finer formats.
    double tolerance; // in 16-bit steps
};

class ConverterOnWav : public testing::TestWithParam<WavCase>
{
};

TEST_P(ConverterOnWav, KeepsRateChannelsAndSignalIn16BitPcm)
{
    const WavCase c = GetParam();
    QTemporaryDir dir;
    // The space and the upper-case extension check that neither the passing of arguments nor the
    // choice of decoder depends on a tidy name.
    const QString input = dir.filePath(QStringLiteral("in put.WAV"));
    const QString output = dir.filePath(QStringLiteral("out.wav"));
    writeTone(input, c.sampleRate, c.channels, c.subtype);

    const Outcome run = runProgram(converter, {input, output});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const Recording wav = readWav(output);
    EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(wav.sampleRate, c.sampleRate);
    ASSERT_EQ(wav.channels, c.channels);
    // Has to be fatal, because the loop below indexes the samples without a check of its own.
    ASSERT_EQ(wav.samples.size(), static_cast<std::size_t>(c.sampleRate * c.channels));
    // Samples are interleaved, so frame 2 of channel 3 in a six-channel file is at 2 * 6 + 3 = 15.
    // The assertion is fatal so that a wrong signal reports its first bad sample and not tens of
    // thousands.
    for (int i = 0; i < c.sampleRate; ++i)
        for (int ch = 0; ch < c.channels; ++ch)
            ASSERT_NEAR(wav.samples[static_cast<std::size_t>(i * c.channels + ch)],
                        expectedTone(i, c.sampleRate), c.tolerance)
                << "frame " << i << " channel " << ch;
    EXPECT_EQ(filesIn(dir), (QStringList{QStringLiteral("in put.WAV"), QStringLiteral("out.wav")}))
        << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Formats, ConverterOnWav,
                         testing::Values(WavCase{"pcm16_44k_stereo", SF_FORMAT_PCM_16, 44100, 2, 1.0},
                                         WavCase{"u8_8k_mono", SF_FORMAT_PCM_U8, 8000, 1, 256.0},
                                         WavCase{"pcm24_48k_mono", SF_FORMAT_PCM_24, 48000, 1, 1.0},
                                         WavCase{"float_22k_stereo", SF_FORMAT_FLOAT, 22050, 2, 1.0},
                                         WavCase{"pcm16_16k_6ch", SF_FORMAT_PCM_16, 16000, 6, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every container the decoding library reads converts to the samples sox decodes, every
// channel kept: the same where 16 bits hold them, rounded as sox rounds where they do
// not (ties aside: they go to even here, up in sox).
struct ContainerCase
{
    const char* name; // its extension names the container sox writes
    const char* format;
    int sampleRate;
    int channels;
    // True where the source holds more than 16 bits, or where a lossy decoder yields values
    // between the 16-bit steps, as with Vorbis.
    bool rounded;
};

class ConverterOnContainers : public testing::TestWithParam<ContainerCase>
{
};

TEST_P(ConverterOnContainers, GivesTheSamplesSoxDecodes)
{
    const ContainerCase c = GetParam();
    vx::test::AudioFixtures fixtures;
    // A sweep from 200 to 3000 Hz, unlike a steady tone, does not repeat itself, so samples
    // shifted in time would not line up with the reference.
    const std::string input =
        fixtures.wav(c.name, 1.5, c.sampleRate, c.channels, "sine 200-3000 gain -1", c.format);
    const QString output = QString::fromStdString(fixtures.path("out.wav"));
    const Outcome run = runProgram(converter, {QString::fromStdString(input), output});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const Recording wav = readWav(output);
    EXPECT_EQ(wav.sampleRate, c.sampleRate);
    EXPECT_EQ(wav.channels, c.channels);
    std::vector<std::int16_t> samples(wav.samples.begin(), wav.samples.end());
    // An empty string means agreement. The last argument is 0 where 16 bits hold the source
    // exactly and 10 where ties may be rounded differently.
    EXPECT_EQ(vx::test::sampleMismatch(samples, fixtures.soxSamples(input), c.rounded ? 10 : 0), "");
}

INSTANTIATE_TEST_SUITE_P(Containers, ConverterOnContainers,
                         testing::Values(ContainerCase{"s16_6ch.wav", "-b 16", 16000, 6, false},
                                         ContainerCase{"s24.wav", "-b 24", 48000, 1, true},
                                         ContainerCase{"s16.aiff", "-b 16", 44100, 2, false},
                                         ContainerCase{"s24.flac", "-b 24", 44100, 2, true},
                                         ContainerCase{"s16.w64", "-b 16", 16000, 1, false},
                                         ContainerCase{"s16.au", "-b 16", 8000, 1, false},
                                         ContainerCase{"s16.caf", "-b 16", 44100, 2, false},
                                         ContainerCase{"vorbis.ogg", "", 22050, 1, true}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "s16_6ch.wav" becomes "s16_6ch_wav". Just the first dot
                             // is replaced, and its position is used unchecked: each row's name
                             // must contain exactly one.
                             std::string name = info.param.name;
                             name[name.find('.')] = '_';
                             return name;
                         });

// The MP3 is decoded as the mpg123 program decodes it: same rate, channels and samples.
class ConverterOnMp3 : public testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P(ConverterOnMp3, DecodesLikeMpg123)
{
    const auto [sampleRate, channels] = GetParam();
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    const QString mp3 = dir.filePath(QStringLiteral("answer.mp3"));
    const QString output = dir.filePath(QStringLiteral("answer.wav"));
    const QString reference = dir.filePath(QStringLiteral("reference.wav"));
    writeTone(tone, sampleRate, channels, SF_FORMAT_PCM_16);
    // The encoder and the reference decoder must succeed first, or a failure below would say
    // nothing about the converter.
    ASSERT_EQ(runProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), tone, mp3}).status, 0);
    ASSERT_EQ(
        runProgram(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-w"), reference, mp3})
            .status,
        0);

    const Outcome run = runProgram(converter, {mp3, output});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const Recording wav = readWav(output);
    const Recording expected = readWav(reference);
    EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(wav.sampleRate, sampleRate);
    EXPECT_EQ(wav.channels, channels);
    // An MP3 is made of whole frames and the encoder pads it, so the length is only near one
    // second. The margin is two frames of 1152 samples per channel: 88200 plus or minus 4608 for
    // 44100 Hz stereo.
    EXPECT_NEAR(static_cast<double>(wav.samples.size()), sampleRate * channels, 2 * 1152 * channels)
        << "about the one second that was encoded";
    // No tolerance here: length and every sample must equal the reference decoder's output.
    EXPECT_EQ(wav.samples, expected.samples);
}

// 44100 and 48000 Hz are MPEG-1 rates and 22050 Hz is MPEG-2, which has shorter frames, so both
// kinds of stream are decoded.
INSTANTIATE_TEST_SUITE_P(Streams, ConverterOnMp3,
                         testing::Values(std::pair{44100, 2}, std::pair{22050, 1}, std::pair{48000, 1}));

// Whatever goes wrong, the output is not created, an earlier file there is kept, and
// no temporary file stays behind.
TEST(Converter, BrokenInputLeavesNoOutput)
{
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    };
    writeTone(dir.filePath(QStringLiteral("good.wav")), 8000, 1, SF_FORMAT_PCM_16);
    QFile good(dir.filePath(QStringLiteral("good.wav")));
    good.open(QIODevice::ReadOnly);
    // Thirty bytes end inside the format chunk, which runs to byte 36 of a plain PCM WAV, so not
    // even the header is complete.
    write(QStringLiteral("header-only.wav"), good.read(30));
    write(QStringLiteral("text.mp3"), "这不是录音 / not a recording\r\n");
    write(QStringLiteral("empty.mp3"), {});
    write(QStringLiteral("earlier.wav"), "earlier output");
    QDir(dir.path()).mkdir(QStringLiteral("folder.mp3"));

    // Apart from "earlier.wav", no output exists beforehand, and each row names its own, so a
    // stray file in the final listing points to the row that left it. The last row pairs a good
    // input with a folder that does not exist, to fail on the writing side.
    const struct
    {
        QString input;
        QString output;
    } cases[] = {
        {QStringLiteral("header-only.wav"), QStringLiteral("a.wav")},
        {QStringLiteral("text.mp3"), QStringLiteral("b.wav")},
        {QStringLiteral("empty.mp3"), QStringLiteral("c.wav")},
        {QStringLiteral("missing.mp3"), QStringLiteral("d.wav")},
        {QStringLiteral("folder.mp3"), QStringLiteral("e.wav")},
        {QStringLiteral("text.mp3"), QStringLiteral("earlier.wav")},
        {QStringLiteral("good.wav"), QStringLiteral("no-such-folder/f.wav")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString() + " -> " + c.output.toStdString());
        const Outcome run = runProgram(converter, {dir.filePath(c.input), dir.filePath(c.output)});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("mp3towav.exe: cannot convert")))
            << run.errors.toStdString();
    }
    // One listing after the loop covers all the rows, temporary files included. "folder.mp3" is
    // absent because filesIn leaves folders out.
    EXPECT_EQ(filesIn(dir), (QStringList{QStringLiteral("earlier.wav"), QStringLiteral("empty.mp3"),
                                         QStringLiteral("good.wav"), QStringLiteral("header-only.wav"),
                                         QStringLiteral("text.mp3")}));
    // The listing shows only that the file still exists; its content is compared to show that it
    // was not truncated or overwritten.
    QFile earlier(dir.filePath(QStringLiteral("earlier.wav")));
    earlier.open(QIODevice::ReadOnly);
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier output"));
}

TEST(Converter, WrongCommandLineShowsUsage)
{
    const Outcome run = runProgram(converter, {QStringLiteral("only-one")});
    // Status 2 sets a wrong command line apart from a failed conversion, which gives 1.
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.errors.startsWith(QStringLiteral("usage: mp3towav.exe INPUT OUTPUT")));
}

// A damaged stretch in the middle of an MP3 is skipped: the rest is converted and
// what was lost is told on standard error.
TEST(Converter, DecodesThroughADamagedStretch)
{
    QTemporaryDir dir;
    const QString mp3 = makeMp3(dir, QStringLiteral("answer.mp3"));
    const QString output = dir.filePath(QStringLiteral("answer.wav"));
    QByteArray bytes = vx::test::readBytes(mp3);
    // Makes sure that the 2000 bytes overwritten below are less than 4 % of the file; otherwise
    // the demand for nine tenths of the sound could fail through the test's own damage.
    ASSERT_GT(bytes.size(), 50000);
    // The fixed seed gives the same damage on each run, since the standard defines this
    // generator's output exactly.
    std::mt19937 random(7);
    for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 2000; ++i)
        bytes[i] = char(random());
    ASSERT_TRUE(vx::test::writeBytes(mp3, bytes));

    const Outcome run = runProgram(converter, {mp3, output});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const Recording wav = readWav(output);
    // The recording has 6 * 44100 * 2 = 529200 samples, so more than 476280 must survive. A
    // decoder that stopped at the damage would deliver about half.
    EXPECT_GT(wav.samples.size(), 0.9 * 6 * 44100 * 2) << "nearly all of the six seconds";
    // Only the start of the time is matched, because the exact place where decoding breaks off
    // depends on the frame boundaries; the middle of six seconds is near 0:03.
    EXPECT_TRUE(run.errors.contains(QStringLiteral("damaged bytes at 0:0"))) << run.errors.toStdString();
    EXPECT_TRUE(
        run.errors.startsWith(QStringLiteral("mp3towav.exe: \"") + mp3 + QStringLiteral("\": skipped ")))
        << run.errors.toStdString();
}

// A recording cut off (an upload broken off, a full disk) converts as far as it goes,
// and the converter says that it ends early and, where the file tells, of how long.
TEST(Converter, SaysWhenARecordingEndsEarly)
{
    QTemporaryDir dir;
    const QString mp3 = makeMp3(dir, QStringLiteral("cut.mp3"));
    const QString wav = dir.filePath(QStringLiteral("cut.wav"));
    writeTone(wav, 16000, 1, SF_FORMAT_PCM_16, 6);
    for (const QString& input : {mp3, wav}) {
        const QByteArray whole = vx::test::readBytes(input);
        // The odd 101 bytes put the cut inside a sample. The WAV has 44 + 192000 bytes, of which
        // 96123 stay: 96079 bytes of sound, or 48039 whole samples and one byte over, which is
        // 3.002 seconds.
        ASSERT_TRUE(vx::test::writeBytes(input, whole.left(whole.size() / 2 + 101)));
        const QString output = input + QStringLiteral(".out.wav");
        const Outcome run = runProgram(converter, {input, output});
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        const Recording converted = readWav(output);
        // The conversion to double comes first, so neither division drops a fraction.
        const double seconds = double(converted.samples.size()) / converted.channels / converted.sampleRate;
        EXPECT_NEAR(seconds, 3.0, 0.1);
        // Both files state their full length near the start, the WAV in its header and the MP3 in
        // the tag lame writes, and the cut keeps that part. So the message can name the six
        // seconds although only three are left.
        EXPECT_TRUE(run.errors.contains(QStringLiteral("the recording ends early, at 0:0")) &&
                    run.errors.contains(QStringLiteral(" of 0:06.00")))
            << run.errors.toStdString();
    }
}

// Only a recording of which nothing decodes is refused.
TEST(Converter, RefusesARecordingOfWhichNothingDecodes)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("header.wav"));
    writeTone(wav, 8000, 1, SF_FORMAT_PCM_16);
    // The first 44 bytes are the complete header of a plain PCM WAV. Unlike the 30-byte file
    // above, this one can be recognised as a recording but has no samples.
    ASSERT_TRUE(vx::test::writeBytes(wav, vx::test::readBytes(wav).left(44)));
    const Outcome run = runProgram(converter, {wav, dir.filePath(QStringLiteral("out.wav"))});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("nothing of the input could be decoded")))
        << run.errors.toStdString();
    // Neither an empty output nor a temporary file may remain beside the input.
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("header.wav")});
}

// Stopped midway by SIGTERM or SIGINT, the converter takes its temporary file with it.
TEST(Converter, InterruptedConversionLeavesNothingBehind)
{
    QTemporaryDir dir;
    // A minute of sound keeps the converter busy long enough to be caught between creating its
    // temporary file and finishing.
    const QString mp3 = makeMp3(dir, QStringLiteral("long.mp3"), 60);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        QProcess process;
        process.start(converter, {mp3, dir.filePath(QStringLiteral("long.wav"))});
        // The process id read below is valid only once the process has started.
        ASSERT_TRUE(process.waitForStarted());
        const pid_t pid = static_cast<pid_t>(process.processId());
        // Let it run in steps of a millisecond until its temporary file is there.
        kill(pid, SIGSTOP);
        bool midway = false;
        // The limit ends the search after 5000 steps, at least five seconds of running time, if no
        // second file ever appears.
        for (int step = 0; step < 5000 && !midway; ++step) {
            kill(pid, SIGCONT);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The converter is stopped before the directory is read, so that it cannot finish
            // between the look and the signal.
            kill(pid, SIGSTOP);
            // Two files are the MP3 and one the converter has created. This holds in the second
            // round only because the first left the directory as it found it.
            midway = filesIn(dir).size() == 2;
        }
        ASSERT_TRUE(midway) << filesIn(dir).join(' ').toStdString();
        // Sent while the process is stopped, the signal stays pending and takes effect when
        // SIGCONT resumes it. In the opposite order the converter could run on and finish first.
        kill(pid, signal);
        kill(pid, SIGCONT);
        ASSERT_TRUE(process.waitForFinished());
        // CrashExit means that the process died of the signal and did not exit with a status of
        // its own. It also rules out a conversion that had already finished when the signal was
        // sent.
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("long.mp3")});
    }
}

// A conversion is for its starter alone: one started for a starter that is no longer
// its parent (it ended while the converter was loading) ends at once and writes nothing;
// started for its parent, it converts.
TEST(Converter, EndsAtOnceWhenItsStarterHasGone)
{
    QTemporaryDir dir;
    const QString mp3 = makeMp3(dir, QStringLiteral("short.mp3"), 1);
    for (const bool starterGone : {true, false}) {
        SCOPED_TRACE(starterGone);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This test's own parent is not the converter's: a starter that has gone.
        environment.insert(QStringLiteral("VOXMIRA_STARTER_PID"),
                           QString::number(starterGone ? getppid() : getpid()));
        process.setProcessEnvironment(environment);
        process.start(converter, {mp3, dir.filePath(QStringLiteral("short.wav"))});
        ASSERT_TRUE(process.waitForFinished());
        if (starterGone) {
            EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
            EXPECT_EQ(process.exitCode(), SIGTERM);
            EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("short.mp3")});
        } else {
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
            EXPECT_EQ(filesIn(dir).size(), 2);
        }
    }
}

// File names are bytes: one that is not UTF-8 reaches the file system as given.
TEST(Converter, TakesFileNamesByteForByte)
{
    QTemporaryDir dir;
    writeTone(dir.filePath(QStringLiteral("tone.wav")), 8000, 1, SF_FORMAT_PCM_16);
    // The paths are byte strings from here on, since a QString cannot carry the names below
    // unchanged.
    const std::string folder = QFile::encodeName(dir.path()).toStdString() + '/';
    const std::string input = folder + "r\xe9ponse.wav"; // "réponse" in Latin-1
    // The byte 0xFF occurs nowhere in UTF-8, and 0xE9 would have to be followed by continuation
    // bytes, not by "p". Any detour through UTF-8 text would therefore change the name and miss
    // the file.
    const std::string output = folder + "r\xe9ponse \xff.wav";
    // The tone is written under an ASCII name first because writeTone takes a QString; the rename
    // then gives it the raw bytes.
    std::rename((folder + "tone.wav").c_str(), input.c_str());
    const vx::test::RawRun run = vx::test::runRaw({converter.toStdString(), input, output});
    EXPECT_EQ(run.status, 0) << run.errors;
    // Looks for the output under its exact bytes, so a file created under a converted name does
    // not count.
    EXPECT_EQ(access(output.c_str(), R_OK), 0);
    std::filesystem::remove_all(folder); // Qt cannot name the files to remove them
}
