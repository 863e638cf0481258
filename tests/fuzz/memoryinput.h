#pragma once
// A fuzz input as a file the libraries can open by path, kept only in memory and closed
// when this goes out of scope. path() is empty when no memory file could be made.

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace vx::fuzz {

class MemoryInput
{
public:
    MemoryInput(const std::uint8_t* data, std::size_t size) : fd_(memfd_create("vxfuzz", 0))
    {
        for (std::size_t done = 0; fd_ >= 0 && done < size;) {
            const ssize_t n = write(fd_, data + done, size - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
    }
    ~MemoryInput()
    {
        if (fd_ >= 0) close(fd_);
    }
    MemoryInput(const MemoryInput&) = delete;
    MemoryInput& operator=(const MemoryInput&) = delete;

    std::string path() const { return fd_ < 0 ? std::string() : "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

} // namespace vx::fuzz
