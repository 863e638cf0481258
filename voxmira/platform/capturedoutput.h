#pragma once
// What a started program writes to a descriptor, kept for its starter to read after
// the program ended (startProgram's errorOutput): an unnamed file in the system's
// temporary folder, private to this user, that nothing names, so it is gone with its
// descriptor however the process ends. Plain file operations; any thread.

#include <QByteArray>

namespace vx {

class CapturedOutput
{
public:
    CapturedOutput(); // descriptor() is -1 when no such file could be made
    ~CapturedOutput();
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    int descriptor() const { return descriptor_; }
    // What was written so far, from the start, at most `maxBytes` of it.
    QByteArray bytes(qint64 maxBytes) const;

private:
    int descriptor_ = -1;
};

} // namespace vx
