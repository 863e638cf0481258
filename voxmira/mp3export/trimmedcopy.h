#pragma once
// The file side of one trimmed export: the source opened with an exclusive lock, its
// frames indexed once, the kept windows copied in order into a new output file that
// appears whole (replacing a file of that name) or not at all.

#include "blockscan.h"
#include "mp3frameindex.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx::mp3 {

class ExportFailure : public std::runtime_error
{
public:
    enum class Stage
    {
        OpenSource,   // missing, no file, or locked by another program
        CreateOutput, // the output's folder refuses a new file
        ReadSource,   // a read failed, or a frame to copy is cut short by the end
        WriteOutput,  // the disk refused the output's bytes
        NotMpegAudio, // the source holds no MPEG audio frame (a text, a WAV)
    };
    ExportFailure(Stage stage, const std::string& what, int systemError)
        : std::runtime_error(what), stage_(stage), systemError_(systemError)
    {}
    Stage stage() const { return stage_; }
    int systemError() const { return systemError_; } // errno, 0 when none

private:
    Stage stage_;
    int systemError_;
};

struct KeptCopy
{
    std::int32_t keptMs = 0;        // whole milliseconds of the frames copied
    std::vector<WalkDamage> damage; // damaged tags passed over in the source
};

// Copies the windows (CopyMp3Range's rule, each timed from the source's beginning) of
// `sourcePath` into `outputPath`, one after another. Returns the kept time and the
// damage met. A source without MPEG audio frames is refused (NotMpegAudio) before
// anything is copied. Throws ExportFailure; both files are closed then and no output is
// left behind (an older file at `outputPath` stays as it was).
KeptCopy copyKeptWindows(const std::string& sourcePath, const std::string& outputPath,
                         std::span<const CopyWindow> windows);

} // namespace vx::mp3
