#pragma once
// Recordings made at test time with sox, lame and ffmpeg, in a temporary folder that
// lives as long as the object.

#include <string>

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

private:
    std::string dir_;
};

} // namespace vx::test
