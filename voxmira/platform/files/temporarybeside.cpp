#include "temporarybeside.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>

namespace vx::files {
namespace {

mode_t currentUmask()
{
    // The mask can only be read by setting it, so the old one goes straight back; 022 gives mode
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

std::string nameStart(const std::string& name, std::size_t bytes)
{
    if (name.size() <= bytes) return name;
    std::size_t cut = bytes;
    // Back to the first byte of a character: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

std::string temporaryPatternBeside(const std::string& target)
{
    const std::size_t cut = target.rfind('/');
    const std::size_t start = cut == std::string::npos ? 0 : cut + 1;
    const std::string name = target.substr(start);
    // "." before and ".XXXXXX" after.
    return target.substr(0, start) + "." + nameStart(name, maxFileNameBytes - 8) + ".XXXXXX";
}

TemporaryBeside createTemporaryBeside(const std::string& target)
{
    std::string pattern = temporaryPatternBeside(target);
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) return {};
    fchmod(descriptor, 0666 & ~currentUmask());
    return {descriptor, pattern};
}

} // namespace vx::files
