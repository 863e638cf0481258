/*
 * Opens the WAV file before the base class can render, then appends the frames advance() hands to
 * hear().
 */
#include "fileoutput.h"

namespace vx::audio {

FileOutput::FileOutput(std::string path, int bufferFrames) : NullOutput(bufferFrames), path_(std::move(path))
{}

FileOutput::~FileOutput()
{
    if (file_) sf_close(file_);
}

bool FileOutput::start(int rate, AudioRenderer& renderer)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    file_ = sf_open(path_.c_str(), SFM_WRITE, &info);
    if (!file_) return false;
    return NullOutput::start(rate, renderer);
}

void FileOutput::stop()
{
    // The base drops its renderer first, so a later advance() returns before it could reach hear()
    // with the file closed.
    NullOutput::stop();
    if (file_) sf_close(file_);
    file_ = nullptr;
}

void FileOutput::hear(const float* frames, std::int64_t count)
{
    if (file_) sf_writef_float(file_, frames, count);
}

} // namespace vx::audio
