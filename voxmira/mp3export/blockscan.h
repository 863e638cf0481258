#pragma once
// The block scan of the trimmed export: which stretches of a recording to keep, read
// from its level envelope (one word per 20 ms, N = whole seconds x 50 + 1 entries) in
// blocks of 100 entries (2000 ms) counted from entry 0.
//
// An entry is loud when its left or right level is strictly above the threshold; the
// end-of-data word is never loud. A block is loud with at least 4 loud entries; the
// last block counts only the entries that exist. A run of loud blocks closed by quiet
// block c is kept from the start of the quiet block q before it (0 for a run from
// block 0) to the end of its last loud block: the window 2000 x q for 2000 x (c - q)
// ms, lead-in block and all the speech. A run still open after the last block is kept
// up to the whole-second duration. The quiet block that closes a run is the start mark
// of a run that follows it at once, so no stretch is kept twice.

#include <cstdint>
#include <span>
#include <vector>

namespace vx::mp3 {

// A window of the source to copy, in milliseconds from its beginning.
struct CopyWindow
{
    std::int32_t startMs = 0;
    std::int32_t lengthMs = 0;
    bool operator==(const CopyWindow&) const = default;
};

inline constexpr int kEntriesPerBlock = 100;
inline constexpr std::int32_t kBlockMs = 2000;
inline constexpr int kLoudEntriesPerBlock = 4;

// Left level in bits 0-15, right level in bits 16-31; 0xFFFFFFFF is the end-of-data word.
bool isLoudEntry(std::uint32_t levelWord, int threshold);

// The windows to copy, in time order.
std::vector<CopyWindow> blockScan(std::span<const std::uint32_t> envelope, int threshold,
                                  std::int32_t wholeSeconds);

} // namespace vx::mp3
