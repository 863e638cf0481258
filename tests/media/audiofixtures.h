#pragma once
// Recordings made at test time with sox, lame and ffmpeg, in a temporary folder that
// lives as long as the object.

#include <cstdint>
#include <string>
#include <vector>

namespace vx::test {

class AudioFixtures
{
public:
    AudioFixtures();
    ~AudioFixtures();
    AudioFixtures(const AudioFixtures&) = delete;
    AudioFixtures& operator=(const AudioFixtures&) = delete;

    // Full path of `name` inside the folder.
    std::string path(const std::string& name) const;

    // Runs a shell command; throws std::runtime_error when it fails. "{dir}" in the
    // command is replaced by the folder (quoted).
    void run(const std::string& command) const;

    // A WAV made by sox: `synth` is what follows "synth <seconds>" (e.g. "sine 1000",
    // "sine 1000 gain -6"); `effects` follow it (e.g. "remix 1 0"). Returns the path.
    std::string wav(const std::string& name, double seconds, int rate, int channels,
                    const std::string& synth = "sine 1000", const std::string& format = "-b 16",
                    const std::string& effects = "") const;

    // Silence of the given length.
    std::string silence(const std::string& name, double seconds, int rate, int channels) const;

    // Encodes `wavPath` with lame and the given options. Returns the path.
    std::string mp3(const std::string& name, const std::string& wavPath,
                    const std::string& options = "-b 128") const;

    // Bytes the mpg123 command decodes from `path` as 16-bit samples.
    long long mpg123DecodedBytes(const std::string& path) const;

    // The interleaved 16-bit samples the reference decoders give: the mpg123 command
    // ("mpg123 -s") for MPEG audio, sox (rounded, not dithered) for everything else.
    std::vector<std::int16_t> mpg123Samples(const std::string& path) const;
    std::vector<std::int16_t> soxSamples(const std::string& path) const;

private:
    std::vector<std::int16_t> samplesOf(const std::string& command) const;

    std::string dir_;
};

// Empty when `ours` has as many samples as `reference`, none more than one step away and
// at most `perMille` of every thousand one step away (0: all equal); otherwise what
// differs, for the test's message.
std::string sampleMismatch(const std::vector<std::int16_t>& ours, const std::vector<std::int16_t>& reference,
                           int perMille);

} // namespace vx::test
