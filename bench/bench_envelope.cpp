// The level analysis of a recording against its peers, side by side in one run:
//  - speed: the envelope of a 10-minute 128 kbit/s stereo MP3 against `mpg123 -t`
//    (decoding only, same library) and `ffmpeg -f null` on the same file; best of 3;
//  - memory: how much analysing a 60-minute MP3 raises the peak resident memory,
//    measured in a fresh process.
//
// Usage: bench_envelope [work-folder]   (inputs are generated there with sox and lame
// unless present; default a temporary folder).
//        bench_envelope --memory FILE   (internal: the fresh process of the memory test)

#include "levelanalysis.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void run(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// Peak resident memory of this process, in KiB.
long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

double timeCommand(const std::string& command)
{
    const auto start = Clock::now();
    run(command);
    return seconds(Clock::now() - start);
}

double timeEnvelope(const std::string& path, size_t* entries)
{
    const auto start = Clock::now();
    auto envelope = vx::measureEnvelope(QByteArray::fromStdString(path), [] { return true; });
    const double elapsed = seconds(Clock::now() - start);
    if (!envelope) {
        std::fprintf(stderr, "analysis failed on %s\n", path.c_str());
        std::exit(1);
    }
    *entries = envelope->levels.size();
    return elapsed;
}

int memoryMode(const std::string& path)
{
    // The libraries are loaded at start, so the difference is the analysis itself.
    const long before = peakResidentKiB();
    size_t entries = 0;
    timeEnvelope(path, &entries);
    const long after = peakResidentKiB();
    std::printf("%ld %ld %zu\n", before, after, entries);
    return 0;
}

std::string generateInputs(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    const std::string mp3 = folder + "/ten_minutes.mp3";
    if (!std::filesystem::exists(mp3)) {
        std::printf("generating a 10-minute 128 kbit/s stereo MP3 (sox, lame)...\n");
        run("sox -D -r 44100 -c 2 -n -b 16 '" + folder +
            "/ten.wav' synth 600 pinknoise gain -12 "
            "tremolo 3 80");
        run("lame --quiet -b 128 '" + folder + "/ten.wav' '" + mp3 + "'");
        std::filesystem::remove(folder + "/ten.wav");
    }
    const std::string hour = folder + "/sixty_minutes.mp3";
    if (!std::filesystem::exists(hour)) {
        // Six copies of the frames in one stream; ffmpeg writes a new Xing header with
        // the total frame count (a plain concatenation would keep the first file's count).
        run("ffmpeg -v error -nostdin -y -i \"concat:" + mp3 + "|" + mp3 + "|" + mp3 + "|" + mp3 + "|" + mp3 +
            "|" + mp3 + "\" -c copy -f mp3 '" + hour + "'");
    }
    return folder;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--memory") return memoryMode(argv[2]);

    const std::string folder = generateInputs(
        argc > 1 ? argv[1] : (std::filesystem::temp_directory_path() / "vx_bench_envelope").string());
    const std::string mp3 = folder + "/ten_minutes.mp3";

    double ours = 1e9, mpg123 = 1e9, ffmpeg = 1e9;
    size_t entries = 0;
    for (int round = 0; round < 3; ++round) {
        ours = std::min(ours, timeEnvelope(mp3, &entries));
        mpg123 = std::min(mpg123, timeCommand("mpg123 -q -t '" + mp3 + "'"));
        ffmpeg = std::min(ffmpeg, timeCommand("ffmpeg -v quiet -nostdin -i '" + mp3 + "' -f null -"));
    }
    std::printf("\nEnvelope of a 10-minute 128 kbit/s stereo MP3 (%zu entries), best of 3:\n", entries);
    std::printf("  level analysis (vx_levels)   %7.3f s\n", ours);
    std::printf("  mpg123 -t                    %7.3f s\n", mpg123);
    std::printf("  ffmpeg -f null               %7.3f s\n", ffmpeg);
    std::printf("  ratio analysis / mpg123 -t   %7.2f   (limit 1.25)\n", ours / mpg123);
    std::printf("  ratio analysis / ffmpeg      %7.2f\n", ours / ffmpeg);

    // Memory: a fresh process analyses the 60-minute file.
    const std::string hour = folder + "/sixty_minutes.mp3";
    const std::string command = "'/proc/" + std::to_string(getpid()) + "/exe' --memory '" + hour + "'";
    FILE* pipe = popen(command.c_str(), "r");
    long before = 0, after = 0;
    size_t hourEntries = 0;
    if (!pipe || std::fscanf(pipe, "%ld %ld %zu", &before, &after, &hourEntries) != 3) {
        std::fprintf(stderr, "memory measurement failed\n");
        return 1;
    }
    pclose(pipe);
    std::printf("\nPeak memory analysing a 60-minute MP3 (%zu entries):\n", hourEntries);
    std::printf("  peak resident before %ld KiB, after %ld KiB: raised by %.1f MB   (limit 50 MB)\n", before,
                after, (after - before) / 1024.0);
    return 0;
}
