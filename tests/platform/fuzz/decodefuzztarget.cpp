// Fuzz target for the decoders the converter and the speech core share, with their
// policy for damaged recordings: any bytes as a file, opened, read to the end and the
// damage told. Reading is bounded, as a damaged header may announce hours.

#include "conversion.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The decoders open files by path: hand them an in-memory file.
    const int fd = memfd_create("vxdecodefuzz", 0);
    if (fd < 0) return 0;
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    try {
        const auto source = vx::converter::openPcmSource("/proc/self/fd/" + std::to_string(fd));
        const vx::converter::PcmFormat format = source->format();
        std::vector<std::int16_t> samples(4096 * static_cast<std::size_t>(format.channels));
        for (int i = 0; i < 2000 && source->read(samples.data(), 4096) > 0; ++i) {
        }
        source->damage().sentences(format.sampleRate);
    } catch (const vx::converter::ConversionError&) {
    }
    close(fd);
    return 0;
}
