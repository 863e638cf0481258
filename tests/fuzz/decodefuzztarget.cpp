// Fuzz target for the decoding library as the converter and the speech core use it,
// with its policy for damaged recordings: any bytes as a file, streamed to the end with
// the damage told. (The audio library's target covers the seekable side.) Reading is
// bounded, as a damaged header may announce hours.

#include "decoder.h"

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
        vx::decoding::DamageLog damage;
        const auto decoder =
            vx::decoding::openDecoder("/proc/self/fd/" + std::to_string(fd), {.damage = &damage});
        std::vector<std::int16_t> samples(4096 * static_cast<std::size_t>(decoder->channels()));
        for (int i = 0; i < 2000 && decoder->read(samples.data(), 4096) > 0; ++i) {
        }
        damage.sentences(decoder->rate());
    } catch (const vx::decoding::DecodeError&) {
    }
    close(fd);
    return 0;
}
