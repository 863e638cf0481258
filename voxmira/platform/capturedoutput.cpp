#include "capturedoutput.h"

#include "nativepath.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vx {

CapturedOutput::CapturedOutput()
{
    const QByteArray folder = nativeFromPath(QDir::tempPath());
    descriptor_ = open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor_ >= 0) return;
    // A file system without unnamed files: a named one, unlinked at once.
    QByteArray pattern = folder + "/voxmira-output-XXXXXX";
    descriptor_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor_ >= 0) unlink(pattern.constData());
}

CapturedOutput::~CapturedOutput()
{
    if (descriptor_ >= 0) close(descriptor_);
}

QByteArray CapturedOutput::bytes(qint64 maxBytes) const
{
    QByteArray out;
    if (descriptor_ < 0) return out;
    out.resize(maxBytes);
    qint64 done = 0;
    while (done < maxBytes) {
        const ssize_t n = pread(descriptor_, out.data() + done, size_t(maxBytes - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    out.truncate(done);
    return out;
}

} // namespace vx
