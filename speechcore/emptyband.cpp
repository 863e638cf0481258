#include "emptyband.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vx::speechcore {
namespace {

constexpr std::size_t frameLength = 512;
constexpr double sampleRate = 16000;
constexpr double bandFrom = 6200, bandTo = 7800;

const std::vector<double>& hannWindow()
{
    static const std::vector<double> window = [] {
        std::vector<double> w(frameLength);
        for (std::size_t n = 0; n < frameLength; ++n)
            w[n] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(n) / double(frameLength));
        return w;
    }();
    return window;
}

} // namespace

double topBandLevel(const std::int16_t* samples, std::size_t count)
{
    const std::vector<double>& window = hannWindow();
    const auto firstBin = std::size_t(std::ceil(bandFrom / sampleRate * frameLength));
    const auto lastBin = std::size_t(std::floor(bandTo / sampleRate * frameLength));
    std::vector<double> x(frameLength);
    double band = 0, whole = 0;
    for (std::size_t start = 0; start + frameLength <= count; start += frameLength) {
        double frameWhole = 0;
        for (std::size_t n = 0; n < frameLength; ++n) {
            x[n] = window[n] * samples[start + n];
            frameWhole += x[n] * x[n];
        }
        // Parseval: the power of all bins is the frame length times the samples' own.
        whole += frameWhole * frameLength;
        for (std::size_t k = firstBin; k <= lastBin; ++k) {
            // Goertzel: one bin's power without the whole transform.
            const double coefficient = 2 * std::cos(2 * std::numbers::pi * double(k) / double(frameLength));
            double s1 = 0, s2 = 0;
            for (const double v : x) {
                const double s = v + coefficient * s1 - s2;
                s2 = s1;
                s1 = s;
            }
            band += 2 * (s1 * s1 + s2 * s2 - coefficient * s1 * s2); // and its mirror bin
        }
    }
    if (whole <= 0) return 0;
    return 10 * std::log10(std::max(band, 1e-30) / whole);
}

double NoiseFloor::uniform()
{
    // xorshift64*: plain, fast and the same everywhere; from -0.5 to 0.5.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return double((state_ * 0x2545f4914f6cdd1dull) >> 11) / double(1ull << 53) - 0.5;
}

void NoiseFloor::addTo(std::int16_t* samples, std::size_t count)
{
    // Two uniform numbers summed give a triangular noise of variance 1/6.
    const double scale = rms_ * std::sqrt(6.0);
    for (std::size_t i = 0; i < count; ++i) {
        const double v = samples[i] + scale * (uniform() + uniform());
        samples[i] = std::int16_t(std::clamp(std::lround(v), -32768L, 32767L));
    }
}

} // namespace vx::speechcore
