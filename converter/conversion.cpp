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

// Chooses the decoder by content, not by name: containers libsndfile reads go to it,
// everything else to libmpg123, which finds MPEG audio behind tags and leading junk.
bool isSndfileContainer(const std::string& path)
{
    char magic[4] = {};
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        const std::size_t n = std::fread(magic, 1, sizeof magic, file);
        std::fclose(file);
        if (n < sizeof magic)
            return false;
    }
    const std::string tag(magic, sizeof magic);
    for (const char* container : {"RIFF", "RIFX", "RF64", "BW64", "riff", "FORM", "fLaC", "OggS", "caff", ".snd"})
        if (tag == container)
            return true;
    return false;
}

} // namespace

std::unique_ptr<PcmSource> openPcmSource(const std::string& input)
{
    struct stat status = {};
    if (stat(input.c_str(), &status) != 0)
        throw ConversionError(std::string("cannot open the input: ") + std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        throw ConversionError("the input is not a file");
    if (isSndfileContainer(input)) {
        if (auto wav = SndfileSource::open(input))
            return wav;
        throw ConversionError("the input is a damaged or unsupported WAV file");
    }
    return Mpg123Source::open(input);
}

Conversion convertToWav(const std::string& input, const std::string& output)
{
    const std::unique_ptr<PcmSource> source = openPcmSource(input);
    Conversion done{source->format(), 0, {}};
    WavFileWriter writer(output, done.format);

    constexpr std::size_t chunkFrames = 8192;
    std::vector<std::int16_t> samples(chunkFrames * static_cast<std::size_t>(done.format.channels));
    while (const std::size_t frames = source->read(samples.data(), chunkFrames)) {
        writer.write(samples.data(), frames);
        done.frames += static_cast<std::int64_t>(frames);
    }
    done.damage = source->damage();
    if (done.frames == 0 && !done.damage.empty()) {
        std::string reasons;
        for (const std::string& sentence : done.damage.sentences(done.format.sampleRate))
            reasons += "; " + sentence;
        throw ConversionError("nothing of the input could be decoded" + reasons);
    }
    writer.commit();
    return done;
}

} // namespace vx::converter
