// The trimmed export against its peers, side by side in one run, on a 60-minute
// 128 kbit/s stereo MP3 of speech-like sound with pauses:
//  - whole process: `voxmira /file:X /export` (load, level analysis, export, end)
//    against `mpg123 -t X` (the decoding floor) and `mp3splt -s X` (the nearest peer
//    that cuts MP3 at silence without re-encoding); best of 3;
//  - peak memory of that process against the same program exporting a 1-second file;
//  - the copy alone, in this process: one walk per kept stretch from the file's start
//    against the frame index built once, which must write the same bytes.
//
// Usage: bench_export [work-folder]   (inputs are generated there with sox, lame and
// ffmpeg unless present; default a temporary folder). UDP port 8848 must be free.

#include "blockscan.h"
#include "bytestream.h"
#include "levelanalysis.h"
#include "mp3datautil.h"
#include "mp3frameindex.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void run(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

struct Measured
{
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

// Runs a program with its arguments in `folder`; wall time, exit status and peak
// resident memory of the child (wait4's rusage).
Measured spawnTimed(const std::vector<std::string>& argv, const std::string& folder)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    Measured m;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.peakKiB = usage.ru_maxrss;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return m;
}

Measured bestOf3(const std::vector<std::string>& argv, const std::string& folder,
                 const std::string& cleanup = {})
{
    Measured best;
    best.seconds = 1e9;
    for (int round = 0; round < 3; ++round) {
        if (!cleanup.empty()) fs::remove_all(cleanup);
        const Measured m = spawnTimed(argv, folder);
        if (m.status != 0) {
            std::fprintf(stderr, "%s ended with status %d\n", argv[0].c_str(), m.status);
            std::exit(1);
        }
        if (m.seconds < best.seconds) best = m;
    }
    return best;
}

// Ten minutes of pink-noise "sentences" of 1.5 to 12 s, varying in loudness, between
// pauses of 0.3 to 6 s; six copies of its frames make the hour.
std::string generateInputs(const std::string& folder)
{
    fs::create_directories(folder);
    const std::string hour = folder + "/speech_60min.mp3";
    if (fs::exists(hour)) return hour;
    std::printf("generating a 60-minute 128 kbit/s stereo MP3 with pauses (sox, lame, ffmpeg)...\n");
    std::string pieces;
    unsigned seed = 12345;
    auto next = [&](double low, double high) {
        seed = seed * 1103515245u + 12345u;
        return low + (high - low) * double((seed >> 8) % 10000) / 10000.0;
    };
    double total = 0;
    for (int i = 0; total < 600; ++i) {
        const double talk = next(1.5, 12), pause = next(0.3, 6);
        const std::string name = folder + "/p" + std::to_string(i) + ".wav";
        run("sox -D -r 44100 -c 2 -n -b 16 '" + name + "' synth " + std::to_string(talk) +
            " pinknoise gain " + std::to_string(-4 - next(0, 10)) + " tremolo " + std::to_string(next(2, 6)) +
            " 70 pad 0 " + std::to_string(pause));
        pieces += " '" + name + "'";
        total += talk + pause;
    }
    run("sox" + pieces + " '" + folder + "/ten.wav' trim 0 600");
    run("rm -f '" + folder + "'/p*.wav");
    run("lame --quiet -b 128 '" + folder + "/ten.wav' '" + folder + "/ten.mp3'");
    const std::string ten = folder + "/ten.mp3";
    run("ffmpeg -v error -nostdin -y -i \"concat:" + ten + "|" + ten + "|" + ten + "|" + ten + "|" + ten +
        "|" + ten + "\" -c copy -f mp3 '" + hour + "'");
    run("sox -D -r 44100 -c 2 -n -b 16 '" + folder + "/one.wav' synth 1 pinknoise gain -6");
    run("lame --quiet -b 128 '" + folder + "/one.wav' '" + folder + "/one_second.mp3'");
    fs::remove(folder + "/ten.wav");
    fs::remove(folder + "/one.wav");
    return hour;
}

// The program in a folder of its own, so its "log.txt" and export folder land there.
std::string programCopy(const std::string& folder)
{
    const std::string program = folder + "/program";
    fs::create_directories(program + "/mp3files");
    const std::string voxmira = program + "/voxmira";
    fs::remove(voxmira);
    if (link(VX_PROGRAM_DIR "/voxmira", voxmira.c_str()) != 0)
        fs::copy_file(VX_PROGRAM_DIR "/voxmira", voxmira);
    return program;
}

// The copy alone, on the windows the export takes (the block scan of the file's own
// envelope at the default threshold 200).
void compareCopies(const std::string& mp3, const std::string& folder)
{
    const auto envelope = vx::measureEnvelope(QByteArray::fromStdString(mp3), [] { return true; });
    if (!envelope) {
        std::fprintf(stderr, "analysis failed on %s\n", mp3.c_str());
        std::exit(1);
    }
    const std::vector<vx::mp3::CopyWindow> windows =
        vx::mp3::blockScan(envelope->levels, 200, envelope->seconds);
    vx::mp3::FileSource source(mp3, true);

    auto timed = [](auto&& work) {
        const auto start = Clock::now();
        work();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double walkedKept = 0, indexedKept = 0;
    std::int64_t walkedWS = 0;
    vx::mp3::FileSink walkedOut(folder + "/walked.mp3"), indexedOut(folder + "/indexed.mp3");
    const double walkTime = timed([&] {
        for (const auto& w : windows) {
            source.setPosition(0);
            double copied = 0;
            walkedWS += vx::mp3::CopyMp3Range(source, walkedOut, w.startMs, w.lengthMs, &copied) - w.startMs;
            walkedKept += copied;
        }
        walkedOut.commit();
    });
    const double indexTime = timed([&] {
        const vx::mp3::Mp3FrameIndex index(source);
        for (const auto& w : windows)
            indexedKept += index.copyRange(source, indexedOut, w.startMs, w.lengthMs).copiedMs;
        indexedOut.commit();
    });
    const bool same =
        fs::file_size(folder + "/walked.mp3") == fs::file_size(folder + "/indexed.mp3") &&
        std::system(("cmp -s '" + folder + "/walked.mp3' '" + folder + "/indexed.mp3'").c_str()) == 0;
    std::printf("\nThe copy alone, %zu kept stretches of the hour (in this process):\n", windows.size());
    std::printf("  one walk from the start per stretch  %7.3f s\n", walkTime);
    std::printf("  frame index built once               %7.3f s   (same bytes: %s)\n", indexTime,
                same ? "yes" : "NO");
    std::printf(
        "  kept time: frames copied %.0f ms; walked time minus start summed %lld ms (%.1f frames more)\n",
        indexedKept, static_cast<long long>(walkedWS),
        (double(walkedWS) - indexedKept) / (1152000.0 / 44100));
    fs::remove(folder + "/walked.mp3");
    fs::remove(folder + "/indexed.mp3");
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder =
        fs::absolute(argc > 1 ? argv[1] : (fs::temp_directory_path() / "vx_bench_export").string());
    const std::string hour = generateInputs(folder);
    const std::string program = programCopy(folder);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    const std::string voxmira = program + "/voxmira";
    const Measured ours = bestOf3({voxmira, "/file:" + hour, "/export"}, program);
    const Measured floor = bestOf3({"mpg123", "-q", "-t", hour}, folder);
    const Measured peer =
        bestOf3({"mp3splt", "-s", "-Q", "-N", "-d", folder + "/mp3splt", hour}, folder, folder + "/mp3splt");
    const Measured rest = bestOf3({voxmira, "/file:" + folder + "/one_second.mp3", "/export"}, program);

    std::printf(
        "\nTrimmed export of a 60-minute 128 kbit/s stereo MP3 (%.1f MB), whole process, best of 3:\n",
        double(fs::file_size(hour)) / 1e6);
    std::printf("  voxmira /file:X /export      %7.3f s   (output %.1f MB)\n", ours.seconds,
                double(fs::file_size(hour + "new.mp3")) / 1e6);
    std::printf("  mpg123 -t X                  %7.3f s\n", floor.seconds);
    std::printf("  mp3splt -s X                 %7.3f s\n", peer.seconds);
    std::printf("  ratio export / mpg123 -t     %7.2f   (limit 1.25)\n", ours.seconds / floor.seconds);
    std::printf("  ratio export / mp3splt -s    %7.2f   (limit 0.33)\n", ours.seconds / peer.seconds);
    std::printf("\nPeak memory (resident):\n");
    std::printf("  exporting the hour %ld KiB, exporting 1 s %ld KiB: %.1f MB more   (limit 50 MB)\n",
                ours.peakKiB, rest.peakKiB, double(ours.peakKiB - rest.peakKiB) / 1024.0);

    compareCopies(hour, folder);
    return 0;
}
