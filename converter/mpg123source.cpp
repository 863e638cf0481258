#include "mpg123source.h"

#include <mpg123.h>

namespace vx::converter {
namespace {

struct HandleCloser
{
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleCloser>;

std::string errorText(mpg123_handle* handle)
{
    return mpg123_strerror(handle);
}

} // namespace

std::unique_ptr<Mpg123Source> Mpg123Source::open(const std::string& path)
{
    int error = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &error));
    if (!handle)
        throw ConversionError(std::string("cannot start the MP3 decoder: ") + mpg123_plain_strerror(error));
    // Decoder complaints about damaged frames would only clutter the output.
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);

    // Signed 16-bit at every rate the stream may have, one or two channels as it has.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK)
        throw ConversionError("cannot open the input: " + errorText(handle.get()));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK)
        throw ConversionError("the input is neither a WAV nor an MP3 recording");
    const PcmFormat format{static_cast<int>(rate), channels};
    return std::unique_ptr<Mpg123Source>(new Mpg123Source(handle.release(), format));
}

Mpg123Source::~Mpg123Source()
{
    HandleCloser()(handle_);
}

std::size_t Mpg123Source::read(std::int16_t* samples, std::size_t maxFrames)
{
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(format_.channels);
    for (;;) {
        std::size_t done = 0;
        const int result =
            mpg123_read(handle_, reinterpret_cast<unsigned char*>(samples), maxFrames * frameBytes, &done);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle_, &rate, &channels, &encoding);
            if (rate != format_.sampleRate || channels != format_.channels)
                throw ConversionError("the MP3 stream changes its sample rate or channel count midway");
        } else if (result != MPG123_OK && result != MPG123_DONE) {
            throw ConversionError("cannot decode the MP3 data: " + errorText(handle_));
        }
        if (done > 0 || result == MPG123_DONE)
            return done / frameBytes;
    }
}

} // namespace vx::converter
