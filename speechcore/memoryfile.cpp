/*
 * The constructor copies the bytes into an anonymous memory file, and path names its descriptor
 * through /proc, so the path works only while the object lives.
 */
#include "memoryfile.h"

#include <sys/mman.h>
#include <unistd.h>

namespace vx::speechcore {

MemoryFile::MemoryFile(const char* name, const QByteArray& bytes)
    : descriptor_(memfd_create(name, MFD_CLOEXEC))
{
    for (qsizetype done = 0; descriptor_ >= 0 && done < bytes.size();) {
        const ssize_t n = write(descriptor_, bytes.constData() + done, size_t(bytes.size() - done));
        // A half-written file is dropped, so path then returns an empty text.
        if (n <= 0) {
            close(descriptor_);
            descriptor_ = -1;
            break;
        }
        done += n;
    }
}

MemoryFile::~MemoryFile()
{
    if (descriptor_ >= 0) close(descriptor_);
}

std::string MemoryFile::path() const
{
    return descriptor_ < 0 ? std::string() : "/proc/self/fd/" + std::to_string(descriptor_);
}

} // namespace vx::speechcore
