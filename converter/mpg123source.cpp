#include "mpg123source.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Bytes at the end of the file that belong to tags, not to the audio: an ID3v1 tag and
// an APEv2 tag before it.
off_t trailingTagBytes(int descriptor, off_t fileSize)
{
    off_t end = fileSize;
    char tag[32];
    if (end >= 128 && pread(descriptor, tag, 3, end - 128) == 3 && std::string(tag, 3) == "TAG")
        end -= 128;
    if (end >= 32 && pread(descriptor, tag, 32, end - 32) == 32 && std::string(tag, 8) == "APETAGEX") {
        const auto byte = [&](int i) { return static_cast<off_t>(static_cast<unsigned char>(tag[i])); };
        const off_t size = byte(12) | byte(13) << 8 | byte(14) << 16 | byte(15) << 24; // footer and items
        const bool hasHeader = (byte(23) & 0x80) != 0;
        end -= std::min(end, size + (hasHeader ? 32 : 0));
    }
    return fileSize - end;
}

bool startsWithFrameSync(int descriptor, off_t at)
{
    unsigned char sync[2];
    return pread(descriptor, sync, 2, at) == 2 && sync[0] == 0xFF && (sync[1] & 0xE0) == 0xE0;
}

} // namespace

std::unique_ptr<Mpg123Source> Mpg123Source::open(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw ConversionError("cannot open the input");
    int error = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &error));
    if (!handle) {
        close(descriptor);
        throw ConversionError(std::string("cannot start the MP3 decoder: ") + mpg123_plain_strerror(error));
    }
    std::unique_ptr<Mpg123Source> source(new Mpg123Source(handle.release(), descriptor, {}));
    mpg123_handle* h = source->handle_;
    // Decoder complaints about damaged frames would only clutter the output; what was
    // skipped is told once, in the caller's words.
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Past a damaged stretch, search for the next frame however far away it is.
    mpg123_param(h, MPG123_RESYNC_LIMIT, -1, 0.0);

    // Signed 16-bit at every rate a frame may have, one or two channels as it has; a
    // frame unlike the first is told apart by its format, not converted.
    mpg123_format_none(h);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg123_open_fd(h, descriptor) != MPG123_OK)
        throw ConversionError("cannot open the input: " + errorText(h));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK)
        throw ConversionError("the input is neither a WAV nor an MP3 recording");
    source->format_ = {static_cast<int>(rate), channels};
    // An encoder's Info tag (it gives the padding) announces the exact length.
    long encoderPadding = -1;
    double unused = 0;
    if (mpg123_getstate(h, MPG123_ENC_PADDING, &encoderPadding, &unused) == MPG123_OK && encoderPadding >= 0)
        source->announcedFrames_ = std::max<off_t>(0, mpg123_length(h));
    return source;
}

Mpg123Source::Mpg123Source(mpg123_handle_struct* handle, int descriptor, PcmFormat format)
    : handle_(handle), descriptor_(descriptor), format_(format)
{
}

Mpg123Source::~Mpg123Source()
{
    HandleCloser()(handle_);
    close(descriptor_);
}

std::size_t Mpg123Source::read(std::int16_t* samples, std::size_t maxFrames)
{
    const std::size_t channels = static_cast<std::size_t>(format_.channels);
    std::size_t done = 0;
    while (done < maxFrames && (pendingFrames_ > 0 || decodeNextFrame())) {
        const std::size_t frames = std::min(pendingFrames_, maxFrames - done);
        std::copy(pending_, pending_ + frames * channels, samples + done * channels);
        pending_ += frames * channels;
        pendingFrames_ -= frames;
        done += frames;
    }
    return done;
}

bool Mpg123Source::decodeNextFrame()
{
    for (;;) {
        off_t number = 0;
        unsigned char* audio = nullptr;
        std::size_t bytes = 0;
        const int result = mpg123_decode_frame(handle_, &number, &audio, &bytes);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle_, &rate, &channels, &encoding);
            frameFormatMatches_ = rate == format_.sampleRate && channels == format_.channels;
            continue;
        }
        if (result == MPG123_DONE) {
            noteEnd();
            return false;
        }
        if (result != MPG123_OK) { // the file cannot be read on
            damage_.endedEarly(decodedFrames_);
            return false;
        }

        const off_t position = mpg123_framepos(handle_);
        mpg123_frameinfo info{};
        mpg123_info(handle_, &info);
        if (expectedFramePosition_ >= 0 && position > expectedFramePosition_)
            damage_.skipped(decodedFrames_, position - expectedFramePosition_);
        expectedFramePosition_ = position + info.framesize;
        if (!frameFormatMatches_) {
            damage_.skipped(decodedFrames_, info.framesize);
            continue;
        }
        const std::size_t frames = bytes / (sizeof(std::int16_t) * static_cast<std::size_t>(format_.channels));
        if (frames == 0)
            continue;
        pending_ = reinterpret_cast<const std::int16_t*>(audio);
        pendingFrames_ = frames;
        decodedFrames_ += static_cast<std::int64_t>(frames);
        return true;
    }
}

// The stream ended: whatever follows the last frame, tags aside, is the start of a
// frame cut off (the recording ends early) or junk; and a header may announce more.
void Mpg123Source::noteEnd()
{
    struct stat status = {};
    if (fstat(descriptor_, &status) != 0 || expectedFramePosition_ < 0)
        return;
    const off_t rest = status.st_size - trailingTagBytes(descriptor_, status.st_size) - expectedFramePosition_;
    const std::int64_t oneFrame = 1152;
    if (rest > 0 && startsWithFrameSync(descriptor_, expectedFramePosition_))
        damage_.endedEarly(decodedFrames_, announcedFrames_);
    else if (rest > 0)
        damage_.skipped(decodedFrames_, rest);
    else if (damage_.empty() && announcedFrames_ > decodedFrames_ + oneFrame)
        damage_.endedEarly(decodedFrames_, announcedFrames_);
}

} // namespace vx::converter
