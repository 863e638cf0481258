// The block scan over synthetic envelopes, one table of cases.

#include "blockscan.h"

#include <gtest/gtest.h>
#include <string>

using namespace vx::mp3;

namespace {

constexpr std::uint32_t kEndOfData = 0xFFFFFFFF;

std::uint32_t word(int left, int right)
{
    return std::uint32_t(left) | (std::uint32_t(right) << 16);
}

// An envelope of `seconds` (N = 50 s + 1 entries, the last the end-of-data word when
// `endWord`) whose blocks are given as a pattern: 'L' a block with 50 loud entries, '.'
// a quiet block (level 10 everywhere). Blocks beyond the pattern are quiet.
std::vector<std::uint32_t> envelope(const std::string& blocks, int seconds, bool endWord = true)
{
    std::vector<std::uint32_t> levels(std::size_t(seconds * 50 + 1), word(10, 10));
    for (std::size_t b = 0; b < blocks.size(); ++b)
        if (blocks[b] == 'L')
            for (std::size_t i = 0; i < 50 && b * 100 + i * 2 < levels.size(); ++i)
                levels[b * 100 + i * 2] = word(5000, 0);
    if (endWord) levels.back() = kEndOfData;
    return levels;
}

} // namespace

TEST(BlockScan, RunsOfLoudBlocksBecomeWindows)
{
    const struct
    {
        const char* what;
        std::string blocks;
        int seconds;
        std::vector<CopyWindow> windows;
    } cases[] = {
        {"quiet, quiet, loud x3, quiet: the lead-in block and the whole run", "..LLL.", 12, {{2000, 8000}}},
        {"loud, loud, quiet", "LL.", 6, {{0, 4000}}},
        {"every block loud, open at the end: kept up to the whole seconds", "LLL", 5, {{0, 5000}}},
        {"closed by the last block, the end-of-data word alone", "LLLLL", 10, {{0, 10000}}},
        {"open run after a quiet block", "..LLL", 9, {{2000, 7000}}},
        {"nothing loud", "......", 12, {}},
        {"a run right after the quiet block that closed the previous one",
         ".LL.LL..",
         16,
         {{0, 6000}, {6000, 6000}}},
        {"two runs apart", "L..L.", 10, {{0, 2000}, {4000, 4000}}},
        {"single loud block in the middle", "...L...", 14, {{4000, 4000}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(blockScan(envelope(c.blocks, c.seconds), 200, c.seconds), c.windows) << c.what;
}

TEST(BlockScan, LoudEntriesAndLoudBlocks)
{
    auto scanOneBlock = [](std::initializer_list<std::uint32_t> loudEntries, int threshold) {
        std::vector<std::uint32_t> levels(301, word(0, 0)); // 6 s, blocks 0..3
        std::size_t i = 110;                                // inside block 1
        for (std::uint32_t w : loudEntries) {
            levels[i] = w;
            i += 4;
        }
        return blockScan(levels, threshold, 6);
    };
    const std::vector<CopyWindow> blockOneKept{{0, 4000}}; // block 0 as lead-in, block 1
    const auto loud = word(300, 0);
    EXPECT_TRUE(scanOneBlock({loud, loud, loud}, 200).empty()) << "3 loud entries: quiet";
    EXPECT_EQ(scanOneBlock({loud, loud, loud, loud}, 200), blockOneKept) << "4 loud entries: loud";
    EXPECT_TRUE(scanOneBlock({word(200, 200), word(200, 200), word(200, 200), word(200, 200)}, 200).empty())
        << "equal to the threshold is not loud";
    const auto right = word(0, 32768);
    EXPECT_EQ(scanOneBlock({right, right, right, right}, 16384), blockOneKept) << "full scale on one channel";
    EXPECT_TRUE(scanOneBlock({kEndOfData, kEndOfData, kEndOfData, kEndOfData}, 0).empty())
        << "the end-of-data word is never loud";
    EXPECT_TRUE(isLoudEntry(word(1, 0), 0));
    EXPECT_FALSE(isLoudEntry(word(0, 0), 0));
}

TEST(BlockScan, TheLastBlockCountsOnlyItsEntries)
{
    // 5 s: N = 251, blocks 0, 1 and a last block of 51 entries (200..250).
    std::vector<std::uint32_t> levels(251, word(5000, 5000));
    levels.back() = kEndOfData;
    EXPECT_EQ(blockScan(levels, 200, 5), (std::vector<CopyWindow>{{0, 5000}}));
    // Only its first 46 entries quiet: the 4 loud entries it has still make it loud.
    std::fill(levels.begin() + 200, levels.begin() + 246, word(0, 0));
    EXPECT_EQ(blockScan(levels, 200, 5), (std::vector<CopyWindow>{{0, 5000}}));
    levels[246] = word(0, 0);
    EXPECT_EQ(blockScan(levels, 200, 5), (std::vector<CopyWindow>{{0, 4000}}));
    // 4 s: N = 201, the last block holds the single end-of-data word.
    std::vector<std::uint32_t> four(201, word(5000, 5000));
    four.back() = kEndOfData;
    EXPECT_EQ(blockScan(four, 200, 4), (std::vector<CopyWindow>{{0, 4000}}));
    EXPECT_TRUE(blockScan({}, 200, 0).empty());
}
