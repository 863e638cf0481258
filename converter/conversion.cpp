#include "conversion.h"

#include "mpg123source.h"
#include "sndfilesource.h"
#include "wavfilewriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace vx::converter {
namespace {

// Chooses the decoder by content, not by name: WAV files go to libsndfile, everything
// else to libmpg123, which finds MPEG audio behind tags and leading junk.
bool isWavContainer(const std::string& path)
{
    char magic[4] = {};
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        const std::size_t n = std::fread(magic, 1, sizeof magic, file);
        std::fclose(file);
        if (n < sizeof magic)
            return false;
    }
    const std::string tag(magic, sizeof magic);
    return tag == "RIFF" || tag == "RIFX" || tag == "RF64" || tag == "BW64";
}

std::unique_ptr<PcmSource> openSource(const std::string& input)
{
    struct stat status = {};
    if (stat(input.c_str(), &status) != 0)
        throw ConversionError(std::string("cannot open the input: ") + std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        throw ConversionError("the input is not a file");
    if (isWavContainer(input)) {
        if (auto wav = SndfileSource::open(input))
            return wav;
        throw ConversionError("the input is a damaged or unsupported WAV file");
    }
    return Mpg123Source::open(input);
}

} // namespace

void convertToWav(const std::string& input, const std::string& output)
{
    const std::unique_ptr<PcmSource> source = openSource(input);
    const PcmFormat format = source->format();
    WavFileWriter writer(output, format);

    constexpr std::size_t chunkFrames = 8192;
    std::vector<std::int16_t> samples(chunkFrames * static_cast<std::size_t>(format.channels));
    while (const std::size_t frames = source->read(samples.data(), chunkFrames))
        writer.write(samples.data(), frames);
    writer.commit();
}

} // namespace vx::converter
