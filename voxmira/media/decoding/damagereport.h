#pragma once
// What decoding meets in a damaged recording, and where it is told. The decoders go on
// through damage (see decoder.h) and tell each finding to the report their caller
// chose: the converter and the speech core keep a DamageLog and say it on standard
// error; the player passes none.
//
// Positions are counted in frames of the decoded output, so they read as times in
// what was kept; skipped stretches are measured in input bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace vx::decoding {

class DamageReport
{
public:
    virtual ~DamageReport() = default;

    // A stretch of input that could not be decoded, met after atFrame decoded frames.
    virtual void skipped(std::int64_t atFrame, std::int64_t bytes) = 0;

    // The data ends before the recording does, after atFrame decoded frames, of the
    // statedFrames the recording's header announces (0 when it announces none).
    virtual void endedEarly(std::int64_t atFrame, std::int64_t statedFrames) = 0;
};

// Keeps the findings to tell them in words.
class DamageLog final : public DamageReport
{
public:
    // Stretches met at the same position add up to one.
    void skipped(std::int64_t atFrame, std::int64_t bytes) override;
    void endedEarly(std::int64_t atFrame, std::int64_t statedFrames) override;

    bool empty() const { return skips_.empty() && !ended_; }

    // One sentence per finding, in order, e.g. "skipped 2000 damaged bytes at 0:07.34"
    // and "the recording ends early, at 0:07.47 of 0:15.00".
    std::vector<std::string> sentences(int sampleRate) const;

private:
    struct Skip
    {
        std::int64_t atFrame;
        std::int64_t bytes;
    };
    std::vector<Skip> skips_;
    bool ended_ = false;
    std::int64_t endedAt_ = 0;
    std::int64_t statedFrames_ = 0;
};

// "m:ss.cc" of a frame position at the given rate.
std::string timeText(std::int64_t frames, int sampleRate);

} // namespace vx::decoding
