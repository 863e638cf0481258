// "mp3towav.exe" run as the application runs it, on recordings made at test time.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <sndfile.h>
#include <vector>

namespace {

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
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

struct Recording
{
    int sampleRate = 0;
    int channels = 0;
    int format = 0;
    std::vector<short> samples; // interleaved
};

Recording readWav(const QString& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return {};
    Recording recording{info.samplerate, info.channels, info.format, {}};
    recording.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_short(file, recording.samples.data(), info.frames);
    sf_close(file);
    return recording;
}

// A 440 Hz tone at half of full scale in every channel, one second long.
void writeTone(const QString& path, int sampleRate, int channels, int subtype)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<double> frame(static_cast<std::size_t>(channels));
    for (int i = 0; i < sampleRate; ++i) {
        const double value = 0.5 * std::sin(2 * std::numbers::pi * 440.0 * i / sampleRate);
        std::fill(frame.begin(), frame.end(), value);
        sf_writef_double(file, frame.data(), 1);
    }
    sf_close(file);
}

double expectedTone(int frame, int sampleRate)
{
    return 0.5 * 32768.0 * std::sin(2 * std::numbers::pi * 440.0 * frame / sampleRate);
}

QStringList filesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

struct WavCase
{
    const char* name;
    int subtype;
    int sampleRate;
    int channels;
    double tolerance; // in 16-bit steps
};

class ConverterOnWav : public testing::TestWithParam<WavCase>
{
};

TEST_P(ConverterOnWav, KeepsRateChannelsAndSignalIn16BitPcm)
{
    const WavCase c = GetParam();
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in put.WAV"));
    const QString output = dir.filePath(QStringLiteral("out.wav"));
    writeTone(input, c.sampleRate, c.channels, c.subtype);

    const Outcome run = runProgram(converter, {input, output});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const Recording wav = readWav(output);
    EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(wav.sampleRate, c.sampleRate);
    ASSERT_EQ(wav.channels, c.channels);
    ASSERT_EQ(wav.samples.size(), static_cast<std::size_t>(c.sampleRate * c.channels));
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
    EXPECT_NEAR(static_cast<double>(wav.samples.size()), sampleRate * channels, 2 * 1152 * channels)
        << "about the one second that was encoded";
    EXPECT_EQ(wav.samples, expected.samples);
}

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
    write(QStringLiteral("header-only.wav"), good.read(30));
    write(QStringLiteral("text.mp3"), "这不是录音 / not a recording\r\n");
    write(QStringLiteral("empty.mp3"), {});
    write(QStringLiteral("earlier.wav"), "earlier output");
    QDir(dir.path()).mkdir(QStringLiteral("folder.mp3"));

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
    EXPECT_EQ(filesIn(dir), (QStringList{QStringLiteral("earlier.wav"), QStringLiteral("empty.mp3"),
                                         QStringLiteral("good.wav"), QStringLiteral("header-only.wav"),
                                         QStringLiteral("text.mp3")}));
    QFile earlier(dir.filePath(QStringLiteral("earlier.wav")));
    earlier.open(QIODevice::ReadOnly);
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier output"));
}

TEST(Converter, WrongCommandLineShowsUsage)
{
    const Outcome run = runProgram(converter, {QStringLiteral("only-one")});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.errors.startsWith(QStringLiteral("usage: mp3towav.exe INPUT OUTPUT")));
}
