#include "mpg123decoder.h"

#include <cstdio>
#include <mpg123.h>
#include <mutex>

namespace vx::audio {

namespace {

// How far the decoder looks past junk for the next frame header, in bytes. Large enough
// for garbage between frames, small enough that a non-MP3 file fails quickly.
constexpr long kResyncLimit = 65536;

// libmpg123's own reader asks the system for every frame (about 400 bytes); reading
// through a stdio buffer saves a system call per frame, a tenth of the decoding time.
constexpr size_t kReadBuffer = 1 << 16;

ssize_t readFile(void* file, void* buffer, size_t bytes)
{
    auto* f = static_cast<std::FILE*>(file);
    const size_t got = std::fread(buffer, 1, bytes, f);
    return got == 0 && std::ferror(f) ? -1 : static_cast<ssize_t>(got);
}

off_t seekFile(void* file, off_t offset, int whence)
{
    auto* f = static_cast<std::FILE*>(file);
    return fseeko(f, offset, whence) == 0 ? ftello(f) : -1;
}

} // namespace

std::unique_ptr<Decoder> Mpg123Decoder::open(const std::string& path)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });

    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    std::setvbuf(file, nullptr, _IOFBF, kReadBuffer);
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle) {
        std::fclose(file);
        return nullptr;
    }
    std::unique_ptr<Mpg123Decoder> decoder(new Mpg123Decoder(handle, file));

    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    mpg123_param(handle, MPG123_RESYNC_LIMIT, kResyncLimit, 0.0);
    // 16-bit output at whatever rate and channel count the file has.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(handle, &readFile, &seekFile, nullptr) != MPG123_OK) return nullptr;
    if (mpg123_open_handle(handle, file) != MPG123_OK) return nullptr;

    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) return nullptr;
    if (encoding != MPG123_ENC_SIGNED_16) return nullptr;
    // The stream's format is fixed from here on; a later frame of another format is
    // decoded into this one.
    mpg123_format_none(handle);
    mpg123_format(handle, rate, channels, MPG123_ENC_SIGNED_16);

    if (mpg123_scan(handle) != MPG123_OK) return nullptr;
    off_t length = mpg123_length(handle);
    if (length <= 0) return nullptr;

    decoder->rate_ = static_cast<int>(rate);
    decoder->channels_ = channels;
    decoder->lengthFrames_ = length;
    return decoder;
}

Mpg123Decoder::~Mpg123Decoder()
{
    mpg123_close(handle_);
    mpg123_delete(handle_);
    std::fclose(file_);
}

std::int64_t Mpg123Decoder::readFrames(std::int16_t* out, std::int64_t frames)
{
    const size_t frameBytes = static_cast<size_t>(channels_) * sizeof(std::int16_t);
    unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
    size_t wanted = static_cast<size_t>(frames) * frameBytes;
    size_t filled = 0;
    while (filled < wanted) {
        size_t done = 0;
        int rc = mpg123_read(handle_, bytes + filled, wanted - filled, &done);
        filled += done;
        if (rc == MPG123_NEW_FORMAT) continue;
        if (rc != MPG123_OK || done == 0) break;
    }
    return static_cast<std::int64_t>(filled / frameBytes);
}

bool Mpg123Decoder::seekFrame(std::int64_t frame)
{
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) == frame;
}

} // namespace vx::audio
