// The player's per-frame work against the time of one screen frame (60 Hz), side by
// side: drawing the waveform picture of a 60-minute envelope, stretching it over a
// strip as a paint does, and the decision of one playback tick, both when the level
// heard is loud and in the worst case, a look-ahead through an hour of silence.

#include "silenceskip.h"
#include "waveform.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

// Best of `rounds` runs, in milliseconds.
double bestMs(int rounds, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const double frameMs = 1000.0 / 60;
    const int entries = 60 * 60 * 50 + 1; // one hour of 20 ms windows

    std::mt19937 random(7);
    std::vector<vx::LevelWord> speech(entries);
    for (auto& word : speech) {
        const std::uint32_t left = random() % 32769, right = random() % 32769;
        word = left | (right << 16);
    }
    const std::vector<vx::LevelWord> silence(entries, 0);

    QImage picture;
    const double draw = bestMs(
        10, [&] { picture = vx::drawWaveform(speech, 121, 200, vx::LoudRule::Both, vx::WaveColours()); });
    QImage strip(1200, 121, QImage::Format_RGB32);
    const double paint = bestMs(20, [&] {
        QPainter painter(&strip);
        painter.drawImage(strip.rect(), picture);
    });
    volatile int sink = 0;
    const double tickLoud = bestMs(1000, [&] {
        sink = sink + vx::decideSkip({9000, 9000}, 1000, speech, 200, 1).kind;
    });
    const double tickSilent = bestMs(20, [&] {
        sink = sink + vx::decideSkip({0, 0}, 0, silence, 200, 1).kind;
    });

    std::printf("player work for a 60-minute recording (%d windows), best of several runs\n", entries);
    std::printf("%-44s %10s %14s\n", "work", "ms", "share of frame");
    auto row = [&](const char* what, double ms) {
        std::printf("%-44s %10.3f %13.1f%%\n", what, ms, ms / frameMs * 100);
    };
    row("one screen frame at 60 Hz", frameMs);
    row("draw the waveform picture (121 px high)", draw);
    row("paint: stretch the picture over 1200 px", paint);
    row("playback tick, level heard is loud", tickLoud);
    row("playback tick, an hour of silence ahead", tickSilent);
    std::printf("picture: %d x %d pixels\n", picture.width(), picture.height());
    return 0;
}
