#pragma once
// The byte streams the frame walker works on: a source that is read, moved (forwards,
// backwards, past its end) and asked for its size and position, and a destination
// written at its position. Callers open, place and close them; the walker keeps none.
//
// Reading near the end is not an error: `read` returns the bytes there are. A failing
// medium (or `readExact` on a piece cut short by the end) throws StreamError, which
// ends the walk and reaches the caller.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx::mp3 {

class StreamError : public std::runtime_error
{
public:
    // `systemError` is the errno value behind it, 0 when there is none.
    StreamError(const std::string& what, int systemError = 0)
        : std::runtime_error(what), systemError_(systemError)
    {}
    int systemError() const { return systemError_; }

private:
    int systemError_;
};

class ByteSource
{
public:
    virtual ~ByteSource() = default;

    // Reads up to `count` bytes at the position and moves past them; fewer only where
    // the data ends (none at or past the end).
    virtual std::size_t read(std::uint8_t* into, std::size_t count) = 0;
    // Moves to a byte offset; past the end is allowed, before the start throws.
    virtual void setPosition(std::int64_t position) = 0;
    virtual std::int64_t position() const = 0;
    virtual std::int64_t size() const = 0;

    // Moves relative to the position.
    void seek(std::int64_t delta) { setPosition(position() + delta); }
    // Reads exactly `count` bytes; throws StreamError when the data ends first.
    void readExact(std::uint8_t* into, std::size_t count);
};

class ByteSink
{
public:
    virtual ~ByteSink() = default;
    // Writes all `count` bytes at the position and moves past them.
    virtual void write(const std::uint8_t* data, std::size_t count) = 0;
};

// A growable block of memory, read and written at one position (writes past the end
// extend it, a gap filled with zeros).
class MemoryStream final : public ByteSource, public ByteSink
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::size_t read(std::uint8_t* into, std::size_t count) override;
    void setPosition(std::int64_t position) override;
    std::int64_t position() const override { return position_; }
    std::int64_t size() const override { return std::int64_t(bytes_.size()); }
    void write(const std::uint8_t* data, std::size_t count) override;

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::int64_t position_ = 0;
};

// A file opened for reading, read through a buffer so the walker's small reads and
// seeks cost no system call. With `exclusive` it holds an exclusive lock (flock) while
// open: a file another program holds locked is refused. The size is taken at opening.
class FileSource final : public ByteSource
{
public:
    // Throws StreamError when the file cannot be opened, is no regular file, or is locked.
    FileSource(const std::string& path, bool exclusive);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t read(std::uint8_t* into, std::size_t count) override;
    void setPosition(std::int64_t position) override;
    std::int64_t position() const override { return position_; }
    std::int64_t size() const override { return size_; }

private:
    void fill(std::int64_t from);

    int descriptor_ = -1;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::int64_t bufferStart_ = 0;
    std::size_t bufferLength_ = 0;
};

// A new file that appears whole or not at all: bytes go, buffered, to a hidden
// temporary file in the target's folder, and commit() renames it onto the target,
// replacing a file of that name. Destroyed without commit() it removes the temporary
// file, and a file already at the target stays as it was.
class FileSink final : public ByteSink
{
public:
    // Throws StreamError when the temporary file cannot be created.
    explicit FileSink(std::string path);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void write(const std::uint8_t* data, std::size_t count) override;
    // Writes what is buffered, closes and renames onto the target; throws StreamError.
    void commit();

    const std::string& temporaryPath() const { return temporaryPath_; }

private:
    void flush();
    void discard();

    std::string path_;
    std::string temporaryPath_;
    int descriptor_ = -1;
    std::vector<std::uint8_t> buffer_;
};

} // namespace vx::mp3
