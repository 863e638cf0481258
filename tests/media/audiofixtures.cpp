/*
 * Builds shell command lines for sox, lame and mpg123 and reads their results back, so that tests
 * can compare a decoder with independent ones. The constructor makes the folder that the fixture
 * methods write into, and the destructor removes it. The methods that make recordings or fetch
 * samples go through run(), which turns a failed command into an exception. sampleMismatch() then
 * judges two sample lists and answers with text, empty when they agree.
 */
#include "audiofixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vx::test {

namespace {
std::string quoted(const std::string& s)
{
    std::string out = "'";
    // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
    // escaped quote and reopens: it's becomes 'it'\''s'.
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
} // namespace

AudioFixtures::AudioFixtures()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vxaudio-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
    // string.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
}

AudioFixtures::~AudioFixtures()
{
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(dir_, ignored);
}

std::string AudioFixtures::path(const std::string& name) const
{
    return dir_ + "/" + name;
}

void AudioFixtures::run(const std::string& command) const
{
    std::string expanded = command;
    for (size_t at; (at = expanded.find("{dir}")) != std::string::npos;)
        expanded.replace(at, 5, quoted(dir_));
    if (std::system(expanded.c_str()) != 0) throw std::runtime_error("fixture command failed: " + expanded);
}

std::string AudioFixtures::wav(const std::string& name, double seconds, int rate, int channels,
                               const std::string& synth, const std::string& format,
                               const std::string& effects) const
{
    const std::string out = path(name);
    // synth, format and effects stay unquoted so that the shell splits them into separate
    // arguments.
    run("sox -D -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -n " + format + " " +
        quoted(out) + " synth " + std::to_string(seconds) + " " + synth + " " + effects);
    return out;
}

std::string AudioFixtures::silence(const std::string& name, double seconds, int rate, int channels) const
{
    const std::string out = path(name);
    // The null input has no end of its own; trim sets the length.
    run("sox -D -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -n -b 16 " + quoted(out) +
        " trim 0 " + std::to_string(seconds));
    return out;
}

std::string AudioFixtures::mp3(const std::string& name, const std::string& wavPath,
                               const std::string& options) const
{
    const std::string out = path(name);
    run("lame --quiet " + options + " " + quoted(wavPath) + " " + quoted(out));
    return out;
}

long long AudioFixtures::mpg123DecodedBytes(const std::string& path) const
{
    const std::string command = "mpg123 -q -e s16 -s " + quoted(path) + " | wc -c";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("popen failed");
    long long bytes = -1;
    if (std::fscanf(pipe, "%lld", &bytes) != 1) bytes = -1;
    pclose(pipe);
    return bytes;
}

std::vector<std::int16_t> AudioFixtures::mpg123Samples(const std::string& path) const
{
    return samplesOf("mpg123 -q -e s16 -s " + quoted(path));
}

std::vector<std::int16_t> AudioFixtures::soxSamples(const std::string& path) const
{
    return samplesOf("sox -D " + quoted(path) + " -t raw -e signed -b 16 -L -");
}

std::vector<std::int16_t> AudioFixtures::samplesOf(const std::string& command) const
{
    const std::string raw = path("reference.raw");
    run(command + " > " + quoted(raw));
    // Opening at the end makes tellg() the file size: 8 bytes give 4 samples.
    std::ifstream in(raw, std::ios::binary | std::ios::ate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(in.tellg()) / sizeof(std::int16_t));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    return samples;
}

std::string sampleMismatch(const std::vector<std::int16_t>& ours, const std::vector<std::int16_t>& reference,
                           int perMille)
{
    if (ours.size() != reference.size())
        return std::to_string(ours.size()) + " samples instead of " + std::to_string(reference.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // The subtraction is done in int, so even -32768 against 32767 gives 65535 without
        // overflow.
        if (std::abs(ours[i] - reference[i]) > 1)
            return "sample " + std::to_string(i) + " is " + std::to_string(ours[i]) + " instead of " +
                   std::to_string(reference[i]);
        differing += ours[i] != reference[i];
    }
    // Multiplying instead of dividing keeps the limit exact: with perMille 10 and 1000 samples, 10
    // differing pass and 11 fail.
    if (differing * 1000 > ours.size() * static_cast<std::size_t>(perMille))
        return std::to_string(differing) + " of " + std::to_string(ours.size()) + " samples one step away";
    return {};
}

} // namespace vx::test
