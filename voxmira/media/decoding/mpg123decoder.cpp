#include "mpg123decoder.h"

#include <algorithm>
#include <cstring>
#include <mpg123.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::decoding {
namespace {

// libmpg123's own reader asks the system for every frame (about 400 bytes); reading
// through a stdio buffer saves a system call per frame, a tenth of the decoding time.
constexpr std::size_t kReadBuffer = 1 << 16;

// Frames a seek decodes before its target (see open()).
constexpr long kSeekPreframes = 8;

// An ID3v2 header at `at` whose tag runs past the end of the file: damage, not a tag
// (libmpg123 would skip all that follows as the tag's content).
bool damagedTagAt(const Mpg123Decoder::Input& input, off_t at)
{
    unsigned char header[10];
    const ssize_t got = pread(fileno(input.file), header, sizeof header, at);
    if (got < 3 || std::memcmp(header, "ID3", 3) != 0) return false;
    if (got < 10) return true; // a header cut off by the end
    const off_t size = off_t(header[6] & 0x7F) << 21 | off_t(header[7] & 0x7F) << 14 |
                       off_t(header[8] & 0x7F) << 7 | off_t(header[9] & 0x7F);
    return at + 10 + size > input.size;
}

// Hides the "ID3" of every damaged tag header among bytes read from `start` on, so
// libmpg123 meets it as junk, searches on for the next frame and the gap is told as
// skipped bytes, as for any other damage.
void hideDamagedTags(const Mpg123Decoder::Input& input, off_t start, unsigned char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] != 'I') continue;
        const bool fits = i + 3 <= count;
        if (fits && (bytes[i + 1] != 'D' || bytes[i + 2] != '3')) continue;
        if (damagedTagAt(input, start + off_t(i))) bytes[i] = 0;
    }
}

ssize_t readFile(void* handle, void* buffer, std::size_t bytes)
{
    auto* input = static_cast<Mpg123Decoder::Input*>(handle);
    const off_t start = ftello(input->file);
    const std::size_t got = std::fread(buffer, 1, bytes, input->file);
    if (got == 0 && std::ferror(input->file)) return -1;
    hideDamagedTags(*input, start, static_cast<unsigned char*>(buffer), got);
    return static_cast<ssize_t>(got);
}

off_t seekFile(void* handle, off_t offset, int whence)
{
    auto* f = static_cast<Mpg123Decoder::Input*>(handle)->file;
    return fseeko(f, offset, whence) == 0 ? ftello(f) : -1;
}

// Bytes at the end of the file that belong to tags, not to the audio: an ID3v1 tag and
// an APEv2 tag before it.
off_t trailingTagBytes(int descriptor, off_t fileSize)
{
    off_t end = fileSize;
    char tag[32];
    if (end >= 128 && pread(descriptor, tag, 3, end - 128) == 3 && std::string(tag, 3) == "TAG") end -= 128;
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

std::unique_ptr<Decoder> Mpg123Decoder::open(const std::string& path, const DecodeOptions& options)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });

    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file) throw DecodeError("cannot open the input");
    std::setvbuf(file, nullptr, _IOFBF, kReadBuffer);
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) {
        std::fclose(file);
        throw DecodeError(std::string("cannot start the MP3 decoder: ") + mpg123_plain_strerror(error));
    }
    std::unique_ptr<Mpg123Decoder> decoder(new Mpg123Decoder(handle, file, options));

    // Decoder complaints about damaged frames would only clutter the output; what was
    // skipped is told once, in the caller's words.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Past a damaged stretch, search for the next frame however far away it is.
    mpg123_param(handle, MPG123_RESYNC_LIMIT, -1, 0.0);
    // A seek decodes this many frames before its target, so that a frame's data in the
    // bit reservoir (up to 511 bytes back, over six of the smallest frames) is there;
    // libmpg123's 4 leave low-rate VBR files wrong for a while after a seek.
    if (options.seekable) mpg123_param(handle, MPG123_PREFRAMES, kSeekPreframes, 0.0);
    // Signed 16-bit at every rate a frame may have, one or two channels as it has; a
    // frame unlike the first is told apart by its format, not converted.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    struct stat status = {};
    decoder->input_.size = fstat(fileno(file), &status) == 0 ? status.st_size : 0;
    if (mpg123_replace_reader_handle(handle, &readFile, &seekFile, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, &decoder->input_) != MPG123_OK)
        throw DecodeError(std::string("cannot open the input: ") + mpg123_strerror(handle));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK)
        throw DecodeError("the input is neither a WAV nor an MP3 recording");
    decoder->format_ = {static_cast<int>(rate), channels};
    mpg123_frameinfo first{};
    mpg123_info(handle, &first);
    decoder->firstVersion_ = first.version;
    decoder->firstLayer_ = first.layer;
    decoder->exactlyResumable_ =
        options.seekable && first.version == MPG123_1_0 && first.layer == 3 && first.bitrate > 0;
    // An encoder's Info tag (it gives the padding) announces the exact length.
    long encoderPadding = -1;
    double unused = 0;
    if (mpg123_getstate(handle, MPG123_ENC_PADDING, &encoderPadding, &unused) == MPG123_OK &&
        encoderPadding >= 0)
        decoder->announcedFrames_ = std::max<off_t>(0, mpg123_length(handle));
    if (options.seekable) {
        if (mpg123_scan(handle) != MPG123_OK)
            throw DecodeError(std::string("cannot read the input: ") + mpg123_strerror(handle));
        if (mpg123_length(handle) <= 0) throw DecodeError("nothing of the input could be decoded");
        decoder->silence_.resize(static_cast<std::size_t>(mpg123_spf(handle) * channels));
    }
    decoder->lengthFrames_ = std::max<off_t>(0, mpg123_length(handle));
    return decoder;
}

Mpg123Decoder::Mpg123Decoder(mpg123_handle_struct* handle, std::FILE* file, const DecodeOptions& options)
    : handle_(handle), file_(file), input_{file, 0}, damage_(options.damage), scanned_(options.seekable)
{}

Mpg123Decoder::~Mpg123Decoder()
{
    mpg123_close(handle_);
    mpg123_delete(handle_);
    std::fclose(file_);
}

std::int64_t Mpg123Decoder::readFrames(std::int16_t* out, std::int64_t frames)
{
    // Scanned, the length is what the player was told; a stream never runs past it.
    if (scanned_) frames = std::min(frames, lengthFrames_ - (decodedFrames_ - pendingFrames_));
    const std::size_t channels = static_cast<std::size_t>(format_.channels);
    std::int64_t done = 0;
    while (done < frames && (pendingFrames_ > 0 || decodeNextFrame())) {
        const std::int64_t taken = std::min(pendingFrames_, frames - done);
        std::copy(pending_, pending_ + taken * channels, out + done * channels);
        pending_ += taken * channels;
        pendingFrames_ -= taken;
        done += taken;
    }
    return done;
}

bool Mpg123Decoder::decodeNextFrame()
{
    if (ended_) return scanned_ && silence(lengthFrames_ - decodedFrames_);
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
            ended_ = true;
            noteEnd();
            return scanned_ && silence(lengthFrames_ - decodedFrames_);
        }
        if (result != MPG123_OK) { // the file cannot be read on
            ended_ = true;
            endedEarly(0);
            return scanned_ && silence(lengthFrames_ - decodedFrames_);
        }

        const off_t position = mpg123_framepos(handle_);
        mpg123_frameinfo info{};
        mpg123_info(handle_, &info);
        if (info.version != firstVersion_ || info.layer != firstLayer_ || info.bitrate == 0) regular_ = false;
        if (expectedFramePosition_ >= 0 && position > expectedFramePosition_)
            skipped(position - expectedFramePosition_);
        expectedFramePosition_ = position + info.framesize;
        if (!frameFormatMatches_) {
            skipped(info.framesize);
            if (scanned_) return silence(static_cast<std::int64_t>(silence_.size()) / format_.channels);
            continue;
        }
        const std::int64_t frames =
            static_cast<std::int64_t>(bytes / (sizeof(std::int16_t) * format_.channels));
        if (frames == 0) continue;
        pending_ = reinterpret_cast<const std::int16_t*>(audio);
        pendingFrames_ = frames;
        decodedFrames_ += frames;
        return true;
    }
}

bool Mpg123Decoder::silence(std::int64_t frames)
{
    frames = std::min(frames, static_cast<std::int64_t>(silence_.size()) / format_.channels);
    if (frames <= 0) return false;
    pending_ = silence_.data();
    pendingFrames_ = frames;
    decodedFrames_ += frames;
    return true;
}

void Mpg123Decoder::skipped(std::int64_t bytes)
{
    damageMet_ = true;
    regular_ = false;
    if (damage_) damage_->skipped(decodedFrames_, bytes);
}

void Mpg123Decoder::endedEarly(std::int64_t statedFrames)
{
    damageMet_ = true;
    regular_ = false;
    if (damage_) damage_->endedEarly(decodedFrames_, statedFrames);
}

// The stream ended: whatever follows the last frame, tags aside, is the start of a
// frame cut off (the recording ends early) or junk; and a header may announce more.
void Mpg123Decoder::noteEnd()
{
    const int descriptor = fileno(file_);
    struct stat status = {};
    if (fstat(descriptor, &status) != 0 || expectedFramePosition_ < 0) return;
    const off_t rest = status.st_size - trailingTagBytes(descriptor, status.st_size) - expectedFramePosition_;
    const std::int64_t oneFrame = 1152;
    if (rest > 0 && startsWithFrameSync(descriptor, expectedFramePosition_))
        endedEarly(announcedFrames_);
    else if (rest > 0)
        skipped(rest);
    else if (!damageMet_ && announcedFrames_ > decodedFrames_ + oneFrame)
        endedEarly(announcedFrames_);
}

void Mpg123Decoder::forgetPending()
{
    pending_ = nullptr;
    pendingFrames_ = 0;
    expectedFramePosition_ = -1; // the jump is no gap
    ended_ = false;
}

bool Mpg123Decoder::seekFrame(std::int64_t frame)
{
    forgetPending();
    if (mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) != frame) return false;
    decodedFrames_ = frame;
    return true;
}

std::int64_t Mpg123Decoder::seekExactFrame(std::int64_t frame)
{
    constexpr off_t kSamplesPerFrame = 1152;
    constexpr off_t kLeadFrames = 16; // the bit reservoir, the overlap, and a margin
    constexpr off_t kRingFrames = 16;
    if (!exactlyResumable_ || !regular_) return -1;
    // The MPEG frame whose first sample is at or before `frame`: the encoder delay only
    // moves the output's frames later.
    const off_t target = static_cast<off_t>(frame) / kSamplesPerFrame;
    if (target < kLeadFrames) return -1;
    const off_t lead = kLeadFrames + (target - kLeadFrames) % kRingFrames; // starts at 16 x k
    forgetPending();
    mpg123_param(handle_, MPG123_PREFRAMES, lead, 0.0);
    const off_t reached = mpg123_seek_frame(handle_, target, SEEK_SET);
    mpg123_param(handle_, MPG123_PREFRAMES, kSeekPreframes, 0.0);
    const off_t landed = mpg123_tell(handle_);
    if (reached != target || landed < 0 || landed > frame) return -1;
    decodedFrames_ = landed;
    return landed;
}

} // namespace vx::decoding
