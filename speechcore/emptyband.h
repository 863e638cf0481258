#pragma once
// Recordings an encoder has thinned out: an MP3 at lame's default rate for 16 kHz speech
// (24 kbps) keeps nothing above about 5.5 kHz and drops the quiet parts of the spectrum
// below it. The recogniser's filterbank reaches 6.86 kHz, so some of its channels then
// hold next to no energy, and their logarithms, far below anything the acoustic model
// was trained on, pull the cepstrum away from the speech: correctly read words are heard
// as others. A faint white noise added to such a recording alone gives every channel a
// floor (bench_expectedtext, docs/speechcore.md: at 24 kbps, correctly read words
// flagged fall from 7.7 % to 0.9 %; noise of the top band alone does less).
//
// Such a recording is known by its top band: real speech at 16 kHz keeps 30 to 50 dB
// below its whole energy between 6.2 and 7.8 kHz (LibriVox, the card names, the ALSA
// voices, and MP3s of them from 32 kbps up), a 24 kbps MP3 of it 80 to 87 dB below.

#include <cstddef>
#include <cstdint>

namespace vx::speechcore {

// The energy between 6.2 and 7.8 kHz of 16 kHz samples as a share of their whole, in dB
// (Hann-windowed frames of 512 samples); 0 for a stretch without sound, which so never
// counts as band-limited.
double topBandLevel(const std::int16_t* samples, std::size_t count);

// A recording whose top band lies below this is band-limited.
constexpr double bandLimitedBelow = -65.0;

// Adds a faint white noise of the given RMS, the same noise for every recording, so a
// recording is always heard the same way.
class NoiseFloor
{
public:
    // About -60 dBFS: the level measured best of 15, 33 and 66.
    static constexpr double defaultRms = 33;

    explicit NoiseFloor(double rms = defaultRms) : rms_(rms) {}
    void addTo(std::int16_t* samples, std::size_t count);

private:
    double uniform();

    double rms_;
    std::uint64_t state_ = 0x9e3779b97f4a7c15ull;
};

} // namespace vx::speechcore
