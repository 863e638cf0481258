#pragma once
// The waveform picture of a level envelope: one column per drawn level window, the left
// level above the middle line and the right level below it, in the loud or the quiet
// colour. Long envelopes draw every s-th window so the picture stays at most 32767
// columns wide; painting then stretches the picture over its strip.

#include <QColor>
#include <QImage>

#include <cstdint>
#include <vector>

namespace vx {

struct WaveColours
{
    QColor background{0, 0, 0};
    QColor loud{0, 255, 0};
    QColor quiet{255, 255, 255};
};

// When a window counts as loud against the threshold T.
enum class LoudRule
{
    LeftOnly,       // L > T
    Both,           // L + R > T
    RightOnly,      // R > T
    Never,          // no channel chosen: everything quiet
    ReferenceStrip, // L + R > T, or the end-of-data word
};

// The rule of the answer picture for the channel choice index (0 left, 1 both, 2 right,
// anything else: none chosen).
LoudRule answerLoudRule(int channelIndex);

// Every how many windows one is drawn: 1 up to 32000 entries, else N div 32768 + 1.
int waveformStep(int entries);

// The picture: waveformStep-spaced columns, `height` pixels tall. Empty (null) for an
// empty envelope or a height below 1.
QImage drawWaveform(const std::vector<std::uint32_t>& envelope, int height, int threshold, LoudRule rule,
                    const WaveColours& colours);

} // namespace vx
