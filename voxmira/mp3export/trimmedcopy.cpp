/*
 * Copies the kept windows of one source file into a new file and reports each failure by the stage
 * it happened in. The source is opened before the output is created, so a source that cannot be
 * opened leads to no output at all. The frame index is built next, the windows are copied in the
 * order given, and commit comes last. Stream errors are translated to ExportFailure at each stage.
 */
#include "trimmedcopy.h"

#include "bytestream.h"
#include "mp3datautil.h"
#include "mp3frameindex.h"

#include <optional>

namespace vx::mp3 {
namespace {

// Tells which side of the copy failed.
class WatchedSink final : public ByteSink
{
public:
    explicit WatchedSink(ByteSink& inner) : inner_(inner) {}
    void write(const std::uint8_t* data, std::size_t count) override
    {
        // Set before the write and cleared only on a normal return, so an exception from inner_
        // leaves it true for the catch block to read.
        failed = true;
        inner_.write(data, count);
        failed = false;
    }
    bool failed = false;

private:
    ByteSink& inner_;
};

ExportFailure failure(ExportFailure::Stage stage, const StreamError& error)
{
    return ExportFailure(stage, error.what(), error.systemError());
}

} // namespace

KeptCopy copyKeptWindows(const std::string& sourcePath, const std::string& outputPath,
                         std::span<const CopyWindow> windows)
{
    std::optional<FileSource> source;
    try {
        source.emplace(sourcePath, true);
    } catch (const StreamError& error) {
        throw failure(ExportFailure::Stage::OpenSource, error);
    }
    std::optional<FileSink> output;
    try {
        output.emplace(outputPath);
    } catch (const StreamError& error) {
        throw failure(ExportFailure::Stage::CreateOutput, error);
    }

    WatchedSink watched(*output);
    double kept = 0;
    std::vector<WalkDamage> damage;
    try {
        // One walk of the headers serves every window: the bytes written are those of
        // one CopyMp3Range per window from position 0.
        const Mp3FrameIndex index(*source);
        // ExportFailure is not a StreamError, so it passes the handler below with its stage
        // intact.
        if (index.frameCount() == 0)
            throw ExportFailure(ExportFailure::Stage::NotMpegAudio, "no MPEG audio frame", 0);
        for (const CopyWindow& window : windows)
            kept += index.copyRange(*source, watched, window.startMs, window.lengthMs).copiedMs;
        damage = index.damage();
    } catch (const StreamError& error) {
        throw failure(watched.failed ? ExportFailure::Stage::WriteOutput : ExportFailure::Stage::ReadSource,
                      error);
    }
    try {
        // Reached only when every window was copied; an exception before this leaves the output
        // uncommitted.
        output->commit();
    } catch (const StreamError& error) {
        throw failure(ExportFailure::Stage::WriteOutput, error);
    }
    // Durations are summed unrounded and converted once, so rounding does not build up per window.
    return {walkedMilliseconds(kept), std::move(damage)};
}

} // namespace vx::mp3
