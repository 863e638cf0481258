#pragma once
// Reads a sound file (WAV or any format libsndfile knows) in pieces and hands it on as
// 16 kHz mono 16-bit samples, ready for the recogniser.

#include "resampler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace vx::speechcore {

class AudioFileSource
{
public:
    AudioFileSource() = default;
    ~AudioFileSource();
    AudioFileSource(const AudioFileSource&) = delete;
    AudioFileSource& operator=(const AudioFileSource&) = delete;

    // Opens the file; on failure returns false and sets error to a sentence for the user.
    bool open(const std::string& path, std::string& error);

    // Appends the next piece (about a tenth of a second) to out; false once the file
    // is exhausted and everything, the resampler's tail included, was handed out.
    bool read(std::vector<std::int16_t>& out);

    int fileRate() const { return rate_; }
    int fileChannels() const { return channels_; }

private:
    SNDFILE* file_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
    bool done_ = false;
    std::unique_ptr<Resampler> resampler_;
    std::vector<float> frames_;
};

} // namespace vx::speechcore
