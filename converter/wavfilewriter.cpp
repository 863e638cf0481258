#include "wavfilewriter.h"

#include "removeonsignal.h"
#include "temporarybeside.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vx::converter {
namespace {

// Reads errno, so call it before anything else can overwrite the failed call's value.
std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

} // namespace

ConversionError ConversionError::fromErrno(const std::string& what, int error)
{
    ConversionError failure(what + ": " + std::strerror(error));
    failure.diskFull_ = error == ENOSPC || error == EDQUOT;
    return failure;
}

WavFileWriter::WavFileWriter(std::string path, decoding::PcmFormat format) : path_(std::move(path))
{
    {
        const SignalsHeldOff heldOff; // the file is never there unnoted
        const files::TemporaryBeside temporary = files::createTemporaryBeside(path_);
        descriptor_ = temporary.descriptor;
        if (descriptor_ < 0) throw ConversionError::fromErrno("cannot create a file in the output's folder");
        temporaryPath_ = temporary.path;
        removeOnSignal(temporaryPath_);
    }

    SF_INFO info{};
    info.samplerate = format.sampleRate;
    info.channels = format.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open_fd(descriptor_, SFM_WRITE, &info, SF_FALSE);
    if (!file_) {
        const std::string reason = sf_strerror(nullptr);
        discard();
        throw ConversionError("cannot write a WAV file of this format: " + reason);
    }
}

WavFileWriter::~WavFileWriter()
{
    discard();
}

void WavFileWriter::write(const std::int16_t* samples, std::size_t frames)
{
    errno = 0;
    const sf_count_t written = sf_writef_short(file_, samples, static_cast<sf_count_t>(frames));
    if (written != static_cast<sf_count_t>(frames)) {
        if (errno != 0) throw ConversionError::fromErrno("cannot write the output");
        throw ConversionError(std::string("cannot write the output: ") + sf_strerror(file_));
    }
}

void WavFileWriter::commit()
{
    // Closing writes the final header sizes.
    errno = 0;
    const int closed = sf_close(file_);
    file_ = nullptr;
    if (closed != 0) {
        if (errno != 0) throw ConversionError::fromErrno("cannot complete the output");
        throw ConversionError(std::string("cannot complete the output: ") + sf_error_number(closed));
    }
    if (fsync(descriptor_) != 0) throw ConversionError::fromErrno("cannot write the output");
    close(descriptor_);
    descriptor_ = -1;
    const SignalsHeldOff heldOff;
    if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0)
        throw ConversionError(systemError("cannot put the output in place"));
    keepOnSignal();
    temporaryPath_.clear();
}

void WavFileWriter::discard()
{
    if (file_) sf_close(file_);
    file_ = nullptr;
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
    if (!temporaryPath_.empty()) {
        const SignalsHeldOff heldOff;
        unlink(temporaryPath_.c_str());
        keepOnSignal();
    }
    temporaryPath_.clear();
}

} // namespace vx::converter
