#pragma once
// Reads a sound file (WAV, MP3 or another format libsndfile knows) in pieces and hands
// it on as 16 kHz mono 16-bit samples, ready for the recogniser: with a noise floor
// where an encoder left its top band empty (emptyband.h).
//
// Decoding is the decoding library's (streamed once, every channel), with its policy
// for damaged recordings: damaged stretches are decoded through and a recording cut off
// gives what it has; damage() tells what was lost.

#include "damagereport.h"
#include "decoder.h"
#include "emptyband.h"
#include "resampler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx::speechcore {

class AudioFileSource
{
public:
    AudioFileSource();
    ~AudioFileSource();
    AudioFileSource(const AudioFileSource&) = delete;
    AudioFileSource& operator=(const AudioFileSource&) = delete;

    // Opens the file (its path as bytes); on failure returns false and sets error to a
    // sentence for the user.
    bool open(const std::string& path, std::string& error);

    // Appends the next piece (about a tenth of a second) to out; false once the file
    // is exhausted and everything, the resampler's tail included, was handed out.
    bool read(std::vector<std::int16_t>& out);

    // The recording's top band is empty (emptyband.h): a faint noise is added to what
    // read() hands on. Known once open() has looked at the first seconds.
    bool bandLimited() const { return floor_ != nullptr; }

    // Frames of the file decoded so far.
    std::int64_t framesRead() const { return framesRead_; }

    // What reading met in damaged input, one sentence each ("skipped 2000 damaged
    // bytes at 0:07.34", "the recording ends early, at 0:07.47 of 0:15.00").
    std::vector<std::string> damage() const;

private:
    static constexpr double lookAheadSeconds = 10;
    bool readPiece(std::vector<std::int16_t>& out);

    decoding::DamageLog damage_; // outlives source_, which tells it
    std::unique_ptr<decoding::Decoder> source_;
    int rate_ = 0;
    int channels_ = 0;
    bool done_ = false;
    std::int64_t framesRead_ = 0;
    std::unique_ptr<Resampler> resampler_;
    std::vector<std::int16_t> pcm_;
    std::vector<float> frames_;
    std::vector<std::int16_t> ahead_;   // the look-ahead, until the first read hands it on
    std::unique_ptr<NoiseFloor> floor_; // for a recording whose top band is empty
};

} // namespace vx::speechcore
