/*
 * Moves bytes between the frame walker and memory or files, reporting failures as StreamError. A
 * file source keeps its own position and a window of the file in memory; a read copies from the
 * window and refills it when the position lies outside. A file sink gathers bytes in a buffer and
 * flushes them to a temporary file, which takes the target's name only at the end of a successful
 * commit. Both file classes own their descriptor and close it themselves on each failing path.
 */
#include "bytestream.h"

#include "temporarybeside.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::mp3 {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

StreamError systemError(const std::string& what)
{
    // Saved first, since building the message may change errno.
    const int code = errno;
    return StreamError(what + ": " + std::strerror(code), code);
}

} // namespace

void ByteSource::readExact(std::uint8_t* into, std::size_t count)
{
    if (read(into, count) != count) throw StreamError("the data ends inside a piece that must be read whole");
}

std::size_t MemoryStream::read(std::uint8_t* into, std::size_t count)
{
    // The position may lie past the end, where the subtraction below would go negative and turn
    // into a huge unsigned count.
    if (position_ >= size()) return 0;
    const std::size_t available = std::size_t(size() - position_);
    const std::size_t n = std::min(count, available);
    std::memcpy(into, bytes_.data() + position_, n);
    position_ += std::int64_t(n);
    return n;
}

void MemoryStream::setPosition(std::int64_t position)
{
    if (position < 0) throw StreamError("position before the start of the data");
    position_ = position;
}

void MemoryStream::write(const std::uint8_t* data, std::size_t count)
{
    const std::size_t end = std::size_t(position_) + count;
    // Writing 2 bytes at position 10 of a 4-byte stream gives 12 bytes, with zeros in bytes 4 to
    // 9. Overwriting inside the data never shortens it.
    if (end > bytes_.size()) bytes_.resize(end);
    std::copy(data, data + count, bytes_.begin() + position_);
    position_ = std::int64_t(end);
}

FileSource::FileSource(const std::string& path, bool exclusive)
{
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor_ < 0) throw systemError("cannot open " + path);
    struct stat info
    {
    };
    if (fstat(descriptor_, &info) != 0) {
        // The error is built before close(), which may overwrite errno. The descriptor is closed
        // by hand because a throwing constructor runs no destructor.
        const StreamError error = systemError("cannot read " + path);
        ::close(descriptor_);
        throw error;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(descriptor_);
        throw StreamError(path + " is not a file", EISDIR);
    }
    // LOCK_NB makes a held lock fail at once instead of blocking the caller.
    if (exclusive && flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        const StreamError error = systemError(path + " is in use by another program");
        ::close(descriptor_);
        throw error;
    }
    size_ = info.st_size;
    buffer_.resize(kBufferBytes);
}

FileSource::~FileSource()
{
    ::close(descriptor_); // also releases the lock
}

void FileSource::fill(std::int64_t from)
{
    // The window is emptied before reading and grows only by bytes that arrived, so it stays valid
    // if an error throws midway.
    bufferStart_ = from;
    bufferLength_ = 0;
    while (bufferLength_ < buffer_.size()) {
        // pread may return less than asked, hence the loop; it takes an explicit offset, so
        // position_ alone decides where reading goes on.
        const ssize_t n = pread(descriptor_, buffer_.data() + bufferLength_, buffer_.size() - bufferLength_,
                                off_t(from + std::int64_t(bufferLength_)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw systemError("cannot read the source");
        if (n == 0) break;
        bufferLength_ += std::size_t(n);
    }
}

std::size_t FileSource::read(std::uint8_t* into, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const std::int64_t bufferEnd = bufferStart_ + std::int64_t(bufferLength_);
        // An empty window contains no position, so the first read always fills. A seek that stays
        // inside the window costs no refill, backwards or forwards.
        if (position_ < bufferStart_ || position_ >= bufferEnd) {
            fill(position_);
            if (bufferLength_ == 0) break; // at or past the end of the data
            continue;
        }
        // With the window at 0 to 65536, position 65530 and 10 bytes wanted, 6 are copied here;
        // the next pass refills at 65536 for the other 4.
        const std::size_t n = std::min(count - done, std::size_t(bufferEnd - position_));
        std::memcpy(into + done, buffer_.data() + (position_ - bufferStart_), n);
        done += n;
        position_ += std::int64_t(n);
    }
    return done;
}

void FileSource::setPosition(std::int64_t position)
{
    if (position < 0) throw StreamError("position before the start of the source");
    position_ = position;
}

FileSink::FileSink(std::string path) : path_(std::move(path))
{
    const files::TemporaryBeside temporary = files::createTemporaryBeside(path_);
    descriptor_ = temporary.descriptor;
    if (descriptor_ < 0) throw systemError("cannot create a file in the folder of " + path_);
    temporaryPath_ = temporary.path;
    buffer_.reserve(kBufferBytes);
}

FileSink::~FileSink()
{
    discard();
}

void FileSink::write(const std::uint8_t* data, std::size_t count)
{
    // Flushing first keeps pieces whole in the buffer: 65000 bytes held and 1000 more would pass
    // 65536. A piece larger than the buffer is still accepted, then flushed at once below.
    if (buffer_.size() + count > kBufferBytes) flush();
    buffer_.insert(buffer_.end(), data, data + count);
    if (buffer_.size() >= kBufferBytes) flush();
}

void FileSink::flush()
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(descriptor_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw systemError("cannot write " + path_);
        done += std::size_t(n);
    }
    buffer_.clear();
}

void FileSink::commit()
{
    flush();
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (fsync(descriptor_) != 0) throw systemError("cannot write " + path_);
    const int closed = ::close(descriptor_);
    // Cleared before the result is checked: the descriptor must not be closed again by discard()
    // when this throws.
    descriptor_ = -1;
    if (closed != 0) throw systemError("cannot write " + path_);
    if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0)
        throw systemError("cannot put " + path_ + " in place");
    // An empty path tells discard() that there is no temporary file left to remove.
    temporaryPath_.clear();
}

void FileSink::discard()
{
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    if (!temporaryPath_.empty()) unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
}

} // namespace vx::mp3
