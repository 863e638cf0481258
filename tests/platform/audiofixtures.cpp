/*
 * Makes audio files for tests by building shell command lines for sox and lame, running them and
 * handing back the path of the file made. The constructor creates a fresh folder and the
 * destructor deletes it with all it holds, so a returned path is of use only while the object
 * lives. The synth, format, effects and options texts go into the commands unquoted, so that the
 * shell splits them into separate arguments, while file paths are quoted.
 */
#include "audiofixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace vx::test {

namespace {
// A single quote cannot stand inside a single-quoted shell string, so each one closes the string,
// adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
} // namespace

AudioFixtures::AudioFixtures()
{
    // mkdtemp replaces the six X in place, so it needs a writable string of its own, which
    // afterwards holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "vxaudio-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
}

AudioFixtures::~AudioFixtures()
{
    std::error_code ignored;
    // The overload with an error code reports a failed deletion there instead of throwing out of
    // the destructor.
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
    run("sox -D -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -n " + format + " " +
        quoted(out) + " synth " + std::to_string(seconds) + " " + synth + " " + effects);
    return out;
}

std::string AudioFixtures::silence(const std::string& name, double seconds, int rate, int channels) const
{
    const std::string out = path(name);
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

} // namespace vx::test
