/*
 * Paints a level envelope, one packed left/right word per window, by writing straight into the
 * pixels of an image. drawWaveform takes its column spacing from waveformStep and asks isLoud for
 * the pen of each column, under a rule that answerLoudRule can supply from a channel choice. No
 * state is kept between calls.
 */
#include "waveform.h"

#include "levelenvelope.h"

#include <algorithm>

namespace vx {
namespace {

bool isLoud(std::uint32_t word, int threshold, LoudRule rule)
{
    const int left = leftLevel(word), right = rightLevel(word);
    switch (rule) {
    case LoudRule::LeftOnly:
        return left > threshold;
    case LoudRule::RightOnly:
        return right > threshold;
    case LoudRule::Both:
        return left + right > threshold;
    case LoudRule::ReferenceStrip:
        // The end-of-data levels are -1 each, so their sum of -2 would leave such a column quiet
        // at any threshold from -2 up; hence the separate test.
        return word == kEndOfDataWord || left + right > threshold;
    case LoudRule::Never:
        return false;
    }
    return false;
}

} // namespace

LoudRule answerLoudRule(int channelIndex)
{
    switch (channelIndex) {
    case 0:
        return LoudRule::LeftOnly;
    case 1:
        return LoudRule::Both;
    case 2:
        return LoudRule::RightOnly;
    default:
        return LoudRule::Never;
    }
}

int waveformStep(int entries)
{
    // From 32001 to 32767 the division gives 0 and the step stays 1; 32768 entries give step 2 and
    // 16384 columns.
    return entries > 32000 ? entries / 32768 + 1 : 1;
}

QImage drawWaveform(const std::vector<std::uint32_t>& envelope, int height, int threshold, LoudRule rule,
                    const WaveColours& colours)
{
    const int entries = int(envelope.size());
    const int step = waveformStep(entries);
    const int width = entries / step;
    if (width < 1 || height < 1) return {};

    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colours.background);
    const QRgb loud = colours.loud.rgb();
    const QRgb quiet = colours.quiet.rgb();
    const int half = height / 2;
    const qsizetype stride = picture.bytesPerLine() / qsizetype(sizeof(QRgb));
    auto* pixels = reinterpret_cast<QRgb*>(picture.bits());

    for (int x = 0; x < width; ++x) {
        const LevelWord word = envelope[std::size_t(x) * step];
        // Integer division truncates toward zero, as the end-of-data levels (-1) need.
        const int top = std::max(0, half - int(qint64(leftLevel(word)) * half / 32768) - 1);
        // At height 100, levels of 16384 give top 24 and bottom 76; silence still fills rows 49
        // and 50.
        const int bottom = std::min(height, half + int(qint64(rightLevel(word)) * half / 32768) + 1);
        const QRgb pen = isLoud(word, threshold, rule) ? loud : quiet;
        for (int y = top; y < bottom; ++y)
            pixels[y * stride + x] = pen;
    }
    return picture;
}

} // namespace vx
