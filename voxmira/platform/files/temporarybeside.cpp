/*
 * Makes a uniquely named hidden file in the target's own folder, so a later rename stays within
 * one directory.
 */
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

TemporaryBeside createTemporaryBeside(const std::string& target)
{
    const std::size_t cut = target.rfind('/');
    const std::size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    std::string pattern = target.substr(0, nameStart) + "." + target.substr(nameStart) + ".XXXXXX";
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) return {};
    fchmod(descriptor, 0666 & ~currentUmask());
    return {descriptor, pattern};
}

} // namespace vx::files
