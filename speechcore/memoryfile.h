#pragma once
// Bytes as a file that a library can open by name, kept only in memory (memfd): the
// file lives as long as the object. Any thread; the object is not shared.

#include <QByteArray>
#include <string>

namespace vx::speechcore {

class MemoryFile
{
public:
    // `name` only labels the file (it shows in /proc); the bytes are written at once.
    MemoryFile(const char* name, const QByteArray& bytes);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // A path that opens the file; empty when it could not be made.
    std::string path() const;

private:
    int descriptor_;
};

} // namespace vx::speechcore
