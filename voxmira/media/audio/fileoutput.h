#pragma once
// The null output's simulated clock, writing what the listener hears to a WAV file
// (stereo 32-bit float at the library's rate). Tests read the file back to check volume,
// pan and timing.

#include "nulloutput.h"

#include <sndfile.h>
#include <string>

namespace vx::audio {

class FileOutput : public NullOutput
{
public:
    explicit FileOutput(std::string path, int bufferFrames = 0);
    ~FileOutput() override;
    bool start(int rate, AudioRenderer& renderer) override;
    void stop() override; // closes the file

protected:
    void hear(const float* frames, std::int64_t count) override;

private:
    std::string path_;
    SNDFILE* file_ = nullptr;
};

} // namespace vx::audio
