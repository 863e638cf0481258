/*
 * Decodes a recording block by block straight into a WAV writer, so the samples are never held
 * whole here, and commits the output only once the input has been read through.
 */
#include "conversion.h"

#include "wavfilewriter.h"

#include <vector>

namespace vx::converter {

Conversion convertToWav(const std::string& input, const std::string& output)
{
    // Declared before the decoder, which is handed the address of its damage log.
    Conversion done;
    // Streamed once from the start, every channel kept, damage noted for the user.
    const std::unique_ptr<decoding::Decoder> decoder = decoding::openDecoder(input, {.damage = &done.damage});
    done.format = decoder->format();
    WavFileWriter writer(output, done.format);

    constexpr std::int64_t chunkFrames = 8192;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(chunkFrames * done.format.channels));
    while (const std::int64_t frames = decoder->read(samples.data(), chunkFrames)) {
        writer.write(samples.data(), static_cast<std::size_t>(frames));
        done.frames += frames;
    }
    // No frames and no damage still yields a WAV file without samples; with damage, the throw
    // comes before commit().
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
