// Recordings whose top band is empty are told from real speech, and the noise floor
// they get is the same every time.

#include "audiofilesource.h"
#include "emptyband.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx::speechcore;

namespace {

const QString librivox = QStringLiteral(
    "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0880.wav");
const QString alsaVoice = QStringLiteral("/usr/share/sounds/alsa/Front_Left.wav");

// The recording at 16 kHz mono as WAV, or as an MP3 lame makes at `kbps`.
QString made(const QTemporaryDir& dir, const QString& source, int kbps)
{
    const QString wav = dir.filePath(QFileInfo(source).baseName() + ".wav");
    if (!QFileInfo::exists(wav) &&
        QProcess::execute("sox", {"-D", source, "-r", "16000", "-c", "1", wav}) != 0)
        return {};
    if (kbps == 0) return wav;
    const QString mp3 = dir.filePath(QStringLiteral("%1-%2.mp3").arg(QFileInfo(source).baseName()).arg(kbps));
    if (QProcess::execute("lame", {"--quiet", "-b", QString::number(kbps), wav, mp3}) != 0) return {};
    return mp3;
}

} // namespace

TEST(EmptyBand, OnlyAnMp3ThatKeptNothingAboveItsLowPassGetsTheFloor)
{
    QTemporaryDir dir;
    const struct
    {
        const QString& recording;
        int kbps; // 0: the WAV itself
        bool limited;
    } cases[] = {{librivox, 0, false},  {librivox, 48, false},  {librivox, 24, true},
                 {alsaVoice, 0, false}, {alsaVoice, 48, false}, {alsaVoice, 24, true}};
    for (const auto& c : cases) {
        const QString path = made(dir, c.recording, c.kbps);
        ASSERT_FALSE(path.isEmpty());
        AudioFileSource file;
        std::string error;
        ASSERT_TRUE(file.open(path.toStdString(), error)) << error;
        EXPECT_EQ(file.bandLimited(), c.limited) << path.toStdString();
        std::vector<std::int16_t> samples;
        while (file.read(samples)) {
        }
        // What the recogniser gets has its top band filled, to a level real speech has.
        const double level = topBandLevel(samples.data(), samples.size());
        EXPECT_GT(level, bandLimitedBelow + 10) << path.toStdString();
    }
}

TEST(EmptyBand, TheFloorIsAFaintWhiteNoiseAndAlwaysTheSame)
{
    std::vector<std::int16_t> first(16000), second(16000);
    NoiseFloor(100).addTo(first.data(), first.size());
    NoiseFloor(100).addTo(second.data(), second.size());
    EXPECT_EQ(first, second);
    // White: the band from 6.2 to 7.8 kHz holds a fifth of it (-7 dB).
    EXPECT_NEAR(topBandLevel(first.data(), first.size()), -7.0, 1.0);
    double power = 0;
    for (const std::int16_t s : first)
        power += double(s) * s;
    EXPECT_NEAR(std::sqrt(power / double(first.size())), 100, 10);

    // A stretch without sound has no band to speak of: never band-limited.
    const std::vector<std::int16_t> silence(16000);
    EXPECT_GE(topBandLevel(silence.data(), silence.size()), bandLimitedBelow);
}
