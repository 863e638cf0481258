// Exports of real MP3 files, made by lame at test time in many forms, checked by two
// independent decoders: every output decodes without a complaint from `mpg123 -t` or
// `ffmpeg -v error`, and its decoded duration is the kept time within one frame.

#include "audiofixtures.h"
#include "bass.h"
#include "levelanalysis.h"
#include "nullaudiolibrary.h"
#include "nulloutput.h"
#include "trimmedexport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using vx::test::AudioFixtures;

const auto* const environment = testing::AddGlobalTestEnvironment(new vx::test::NullAudioLibrary);

// Runs a command; returns what it wrote on standard error (standard output discarded).
std::string errorsOf(const std::string& command, int* status)
{
    std::FILE* pipe = popen((command + " 2>&1 >/dev/null").c_str(), "r");
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    *status = pclose(pipe);
    return text;
}

// Decoded 16-bit bytes of `path` by ffmpeg at the file's own rate and channels.
long long ffmpegDecodedBytes(const std::string& path)
{
    std::FILE* pipe = popen(("ffmpeg -v error -nostdin -i '" + path + "' -f s16le - | wc -c").c_str(), "r");
    long long bytes = -1;
    if (std::fscanf(pipe, "%lld", &bytes) != 1) bytes = -1;
    pclose(pipe);
    return bytes;
}

// About 27 s of speech-like sound: noise bursts between pauses of 0.5 to 5 s.
const std::string& speechLikeWav(const AudioFixtures& fixtures)
{
    static const std::string wav = [&] {
        const double pieces[] = {1.7, 0.5, 2.3, 4.2, 0.9, 0.4, 3.1, 5.0, 2.0, 2.6, 1.2, 3.3};
        std::string parts;
        for (std::size_t i = 0; i < std::size(pieces); ++i) {
            const std::string name = "piece" + std::to_string(i) + ".wav";
            parts += " '" +
                     (i % 2 == 0 ? fixtures.wav(name, pieces[i], 44100, 2, "pinknoise", "-b 16", "gain -6")
                                 : fixtures.silence(name, pieces[i], 44100, 2)) +
                     "'";
        }
        fixtures.run("sox" + parts + " {dir}/speech.wav");
        return fixtures.path("speech.wav");
    }();
    return wav;
}

} // namespace

TEST(ExportDecoding, LameFilesOfEveryFormDecodeCleanlyAtTheKeptLength)
{
    AudioFixtures fixtures;
    const std::string& wav = speechLikeWav(fixtures);
    const struct
    {
        const char* name;
        const char* lameOptions;
        int sampleRate, channels, samplesPerFrame;
    } forms[] = {
        {"mpeg1_cbr_info", "-b 128", 44100, 2, 1152},
        {"mpeg1_vbr_xing", "-V 4", 44100, 2, 1152},
        {"mpeg1_abr", "--abr 96 --resample 44.1", 44100, 2, 1152},
        {"mpeg1_mono", "-b 64 -m m", 44100, 1, 1152},
        {"mpeg1_48k_320", "-b 320 --resample 48", 48000, 2, 1152},
        {"mpeg1_no_info", "-b 128 -t", 44100, 2, 1152},
        {"mpeg1_id3v2", "-b 96 --resample 44.1 --id3v2-only --tt 课文 --ta 学生", 44100, 2, 1152},
        {"mpeg1_id3v1", "-b 96 --resample 44.1 --id3v1-only --tt lesson", 44100, 2, 1152},
        {"mpeg1_id3_both", "-b 112 --add-id3v2 --tt lesson --tc comment", 44100, 2, 1152},
        {"mpeg2_cbr", "-b 64 --resample 22.05", 22050, 2, 576},
        {"mpeg2_vbr_mono", "-V 6 --resample 16 -m m", 16000, 1, 576},
        {"mpeg2_id3v2_no_info", "-b 32 --resample 24 -t --id3v2-only --tt x", 24000, 2, 576},
        {"mpeg25_8k", "-b 16 --resample 8", 8000, 2, 576},
        {"mpeg25_vbr_mono", "-V 7 --resample 11.025 -m m", 11025, 1, 576},
    };

    QTemporaryDir program;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string source = fixtures.mp3(std::string(form.name) + ".mp3", wav, form.lameOptions);
        const auto measured = vx::measureEnvelope(QByteArray::fromStdString(source));
        ASSERT_TRUE(measured);

        const QString sourcePath = QString::fromStdString(source);
        const vx::TrimmedExportResult result =
            vx::exportTrimmedCopy({sourcePath, measured->levels, 200, measured->seconds,
                                   program.path() + "/export_mp3_files", sourcePath});
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        const std::string output = QFile::encodeName(result.outputPath).toStdString();
        // The long pauses lose their middle and the end is cut; the short pauses stay.
        EXPECT_LT(result.keptMs, 1000 * measured->seconds - 2000);
        EXPECT_GT(result.keptMs, 10000);

        int status = 0;
        EXPECT_EQ(errorsOf("mpg123 -q -t '" + output + "'", &status), "");
        EXPECT_EQ(status, 0);
        EXPECT_EQ(errorsOf("ffmpeg -v error -nostdin -i '" + output + "' -f null -", &status), "");
        EXPECT_EQ(status, 0);

        const double frameMs = 1000.0 * form.samplesPerFrame / form.sampleRate;
        const double bytesPerMs = 2.0 * form.channels * form.sampleRate / 1000.0;
        EXPECT_NEAR(fixtures.mpg123DecodedBytes(output) / bytesPerMs, result.keptMs, frameMs);
        EXPECT_NEAR(ffmpegDecodedBytes(output) / bytesPerMs, result.keptMs, frameMs);

        // Plain frames: no tag, no Xing or Info frame carried over.
        QFile copied(result.outputPath);
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        const QByteArray bytes = copied.readAll();
        EXPECT_EQ(std::uint8_t(bytes.at(0)), 0xFF);
        EXPECT_FALSE(bytes.left(200).contains("Xing") || bytes.left(200).contains("Info"));
        EXPECT_FALSE(bytes.right(128).startsWith("TAG"));
    }
}

// A sentence inside one 2-second block (spoken from 4.3 s of a 10-second recording)
// comes out whole: the export keeps the quiet lead-in block and the block of speech,
// 2 to 6 s, not the lead-in alone.
TEST(ExportDecoding, ASentenceInsideOneBlockIsKept)
{
    AudioFixtures fixtures;
    fixtures.run("espeak-ng -s 150 -w {dir}/said.wav 'good morning teacher'");
    fixtures.run("sox {dir}/said.wav {dir}/padded.wav pad 4.3 4");
    const std::string source = fixtures.mp3("sentence.mp3", fixtures.path("padded.wav"), "-b 64");
    const auto measured = vx::measureEnvelope(QByteArray::fromStdString(source));
    ASSERT_TRUE(measured);

    QTemporaryDir program;
    const QString sourcePath = QString::fromStdString(source);
    const vx::TrimmedExportResult result =
        vx::exportTrimmedCopy({sourcePath, measured->levels, 200, measured->seconds,
                               program.path() + "/export_mp3_files", sourcePath});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_NEAR(result.keptMs, 4000, 30);
    const std::vector<std::int16_t> kept =
        fixtures.mpg123Samples(QFile::encodeName(result.outputPath).toStdString());
    ASSERT_FALSE(kept.empty());
    int peak = 0;
    for (const std::int16_t sample : kept)
        peak = std::max(peak, std::abs(int(sample)));
    EXPECT_GT(peak, 4000) << "the speech is in the copy";
}
