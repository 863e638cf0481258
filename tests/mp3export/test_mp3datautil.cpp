// The frame walker over hand-made byte sequences in memory: the frame tables, tags,
// the Xing probe, non-frame groups, the window rule and the walked time.

#include "mp3bytes.h"
#include "mp3datautil.h"
#include "mp3frameindex.h"
#include "mpegframeheader.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vx::mp3;
using namespace vx::test;

namespace {

constexpr double k1152At44k = 1152.0 * 1000 / 44100;

// Walks the whole stream step by step without copying.
std::vector<Mp3Step> walk(MemoryStream& source)
{
    MemoryStream nowhere;
    std::vector<Mp3Step> steps;
    while (source.position() < source.size() - 4)
        steps.push_back(ReadMp3Frame(source, nowhere, false));
    return steps;
}

struct Copied
{
    Bytes bytes;
    std::int32_t walkedMs;
};

// CopyMp3Range from position 0, checked against the frame index, which must agree.
Copied copyRange(const Bytes& data, std::int32_t startMs, std::int32_t lengthMs)
{
    MemoryStream source(data), output;
    const std::int32_t walked = CopyMp3Range(source, output, startMs, lengthMs);
    MemoryStream indexed(data), indexedOutput;
    const Mp3FrameIndex index(indexed);
    const CopiedRange viaIndex = index.copyRange(indexed, indexedOutput, startMs, lengthMs);
    EXPECT_EQ(viaIndex.walkedMs, walked);
    EXPECT_EQ(indexedOutput.bytes(), output.bytes());
    return {output.bytes(), walked};
}

Bytes slice(const Bytes& data, std::size_t from, std::size_t count)
{
    return Bytes(data.begin() + std::ptrdiff_t(from), data.begin() + std::ptrdiff_t(from + count));
}

} // namespace

TEST(Mp3FrameHeader, TablesGiveLengthsAndDurations)
{
    const struct
    {
        HeaderForm form;
        bool padding;
        int length;
        double durationMs;
        int sampleRate;
    } cases[] = {
        {kMpeg1Layer3_128k_44k, false, 417, k1152At44k, 44100},
        {kMpeg1Layer3_128k_44k, true, 418, k1152At44k, 44100},
        {kMpeg1Layer3_320k_48k, false, 960, 24.0, 48000},
        {kMpeg2Layer3_64k_22k, false, 208, 576.0 * 1000 / 22050, 22050},
        {kMpeg2Layer3_64k_22k, true, 209, 576.0 * 1000 / 22050, 22050},
        {kMpeg25Layer3_8k_8k, false, 72, 72.0, 8000},
        {{0xFF, 0xE0}, true, (12 * 448 * 1000 / 44100 + 1) * 4, 384.0 * 1000 / 44100, 44100}, // Layer I
        {{0xFD, 0xE4}, false, 1152, 24.0, 48000},           // MPEG-1 Layer II, 384 kbit/s
        {{0xF5, 0xE8}, false, 1440, 72.0, 16000},           // MPEG-2 Layer II, 160 kbit/s
        {{0xE5, 0xE8}, true, kMaxFrameLength, 144.0, 8000}, // MPEG-2.5 Layer II, the longest
    };
    for (const auto& c : cases) {
        const Bytes header = frame(c.form, 4, c.padding);
        const auto decoded = decodeFrameHeader(header.data());
        ASSERT_TRUE(decoded) << int(c.form.byte1) << ' ' << int(c.form.byte2);
        EXPECT_EQ(decoded->length, c.length) << int(c.form.byte1) << ' ' << int(c.form.byte2);
        EXPECT_DOUBLE_EQ(decoded->durationMs, c.durationMs);
        EXPECT_EQ(decoded->sampleRate, c.sampleRate);
    }
    EXPECT_NEAR(k1152At44k, 26.1224, 1e-4);
}

TEST(Mp3FrameHeader, ValuesWithoutTableEntryAreNoHeader)
{
    const Bytes good = frame(kMpeg1Layer3_128k_44k, 4);
    ASSERT_TRUE(decodeFrameHeader(good.data()));
    const struct
    {
        const char* what;
        std::uint8_t byte1, byte2;
    } cases[] = {
        {"free format (bit-rate index 0)", 0xFB, 0x00},
        {"bit-rate index 15", 0xFB, 0xF0},
        {"version code 01", 0xEB, 0x90},
        {"layer code 00", 0xF9, 0x90},
        {"sample-rate index 3", 0xFB, 0x9C},
    };
    for (const auto& c : cases) {
        const Bytes header = frame({c.byte1, c.byte2}, 4);
        EXPECT_FALSE(decodeFrameHeader(header.data())) << c.what;
        MemoryStream source(frame({c.byte1, c.byte2}, 417)), nowhere;
        const Mp3Step step = ReadMp3Frame(source, nowhere, true);
        EXPECT_EQ(step.kind, StepKind::NonFrame) << c.what;
        EXPECT_EQ(source.position(), 4) << c.what;
        EXPECT_TRUE(nowhere.bytes().empty());
    }
}

TEST(Mp3DataUtil, StepsOverTagsXingAndGarbage)
{
    Bytes data = id3Tag(300);                                          // at 0, 310 bytes
    append(data, frame(kMpeg1Layer3_128k_44k, 417, false, 0, "Xing")); // at 310
    append(data, frame(kMpeg1Layer3_128k_44k, 418, true));             // at 727
    append(data, id3Tag(20));                                          // at 1145, mid-file
    append(data, Bytes{1, 2, 3, 4, 5, 6, 7, 8});                       // two non-frame groups
    append(data, frame(kMpeg1Layer3_128k_44k, 417, false, 0, "Info")); // at 1183: audio
    Bytes mpeg2Xing = frame(kMpeg2Layer3_64k_22k, 208);                // MPEG-2 stereo: "Xing" at 21
    std::copy_n("Xing", 4, mpeg2Xing.begin() + 21);
    append(data, mpeg2Xing);
    append(data, Bytes(6, 0));

    MemoryStream source(data);
    const std::vector<Mp3Step> steps = walk(source);
    const std::vector<StepKind> kinds{StepKind::Id3Tag,     StepKind::XingFrame,  StepKind::AudioFrame,
                                      StepKind::Id3Tag,     StepKind::NonFrame,   StepKind::NonFrame,
                                      StepKind::AudioFrame, StepKind::AudioFrame, StepKind::NonFrame};
    ASSERT_EQ(steps.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(steps[i].kind, kinds[i]) << i;
    EXPECT_EQ(steps[2].length, 418);
    EXPECT_EQ(steps[6].length, 417);
    for (const Mp3Step& s : {steps[0], steps[1], steps[3], steps[4]})
        EXPECT_EQ(s.length, 0);
    EXPECT_EQ(steps[1].durationMs, 0.0);

    // Copying takes the audio frames only, the "Info" and MPEG-2 "Xing" frames among them.
    const Copied all = copyRange(data, -1, 1000);
    Bytes expected = slice(data, 727, 418);
    append(expected, slice(data, 1183, 417 + 208));
    EXPECT_EQ(all.bytes, expected);
    EXPECT_EQ(all.walkedMs, int(2 * k1152At44k + 576.0 * 1000 / 22050));
}

TEST(Mp3DataUtil, WindowRuleIsStrictAtBothEnds)
{
    // 24 ms frames: frame i begins at 24 i ms.
    const Bytes data = frames(kMpeg1Layer3_320k_48k, 960, 10);
    auto framesOf = [&](const Bytes& copied) {
        std::vector<int> indices;
        for (std::size_t at = 0; at + 960 <= copied.size(); at += 960)
            indices.push_back(copied[at + 100]);
        return indices;
    };
    const struct
    {
        std::int32_t start, length;
        std::vector<int> copied;
        std::int32_t walked;
    } cases[] = {
        {0, 72, {1, 2}, 72},  // the first frame (t = 0 = start) is never copied
        {24, 48, {2}, 72},    // t = 24 is the start, t = 72 the end: neither copied
        {23, 49, {1, 2}, 72}, // t = 24 > 23 and t = 48 < 72
        {30, 20, {2}, 72},    // a frame beginning inside the window is copied whole
        {48, 0, {}, 48},      // length 0
        {48, -30, {}, 24},    // negative length: the walk stops at 24 >= 18
        {-1, 24, {0}, 24},
        {100, 1000, {5, 6, 7, 8, 9}, 240}, // past the last frame: up to the end of the data
        {1000, 100, {}, 240},
    };
    for (const auto& c : cases) {
        const Copied copied = copyRange(data, c.start, c.length);
        EXPECT_EQ(framesOf(copied.bytes), c.copied) << c.start << '+' << c.length;
        EXPECT_EQ(copied.bytes.size() % 960, 0u);
        EXPECT_EQ(copied.walkedMs, c.walked) << c.start << '+' << c.length;
    }
}

TEST(Mp3DataUtil, ThreeOddBytesShiftTheWalkOffTheNextHeader)
{
    // A, three stray bytes, B, C: the walk reads B's header from the wrong place and
    // moves through B in four-byte groups until one begins with 0xFF (planted at B+41).
    Bytes data = frame(kMpeg1Layer3_320k_48k, 960, false, 0x00);
    append(data, Bytes{0, 0, 0});
    const std::size_t b = data.size();
    Bytes second = frame(kMpeg1Layer3_320k_48k, 960, false, 0x00);
    const Bytes planted = frame(kMpeg1Layer3_320k_48k, 4, false);
    std::copy(planted.begin(), planted.end(), second.begin() + 41);
    append(data, second);
    append(data, frame(kMpeg1Layer3_320k_48k, 960, false, 0x55));

    MemoryStream source(data);
    const std::vector<Mp3Step> steps = walk(source);
    ASSERT_GT(steps.size(), 13u);
    EXPECT_EQ(steps[0].kind, StepKind::AudioFrame);
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(steps[std::size_t(i)].kind, StepKind::NonFrame) << i;
    EXPECT_EQ(steps[12].kind, StepKind::AudioFrame);
    for (std::size_t i = 13; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].kind, StepKind::NonFrame) << i;

    Bytes expected = slice(data, 0, 960);
    append(expected, slice(data, b + 41, 960));
    EXPECT_EQ(copyRange(data, -1, 1000).bytes, expected);
}

// A tag header whose size runs past the end, written where a frame began (twelve bytes
// of one halfway through a recording), would swallow the rest: it is damage, and the
// walk goes on at the next frame, found byte by byte, whatever the bytes in between.
TEST(Mp3DataUtil, TagRunningPastTheEndIsDamageAndTheWalkGoesOnAtTheNextFrame)
{
    const Bytes header{'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
    auto with = [&](Bytes more) {
        Bytes between = header;
        append(between, more);
        return between;
    };
    const struct
    {
        const char* what;
        Bytes between;
    } cases[] = {
        {"header and two bytes", with({0, 0})},
        {"header and three bytes (off the four-byte groups)", with({0, 0, 0})},
        {"header and a false sync", with({0xFF, 0xFB, 0x90, 0x44, 1})},
        {"a header cut short", {'I', 'D', '3', 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes data = frames(kMpeg1Layer3_128k_44k, 417, 10);
        append(data, c.between);
        append(data, frames(kMpeg1Layer3_128k_44k, 417, 10));

        MemoryStream source(data);
        const std::vector<Mp3Step> steps = walk(source);
        ASSERT_EQ(steps.size(), 21u);
        EXPECT_EQ(steps[10].kind, StepKind::DamagedTag);
        EXPECT_EQ(steps[10].skipped, std::int64_t(c.between.size()));
        for (std::size_t i : {std::size_t(0), std::size_t(9), std::size_t(11), std::size_t(20)})
            EXPECT_EQ(steps[i].kind, StepKind::AudioFrame) << i;

        // Every frame after the damage is kept, and the index tells where it stood.
        const Copied all = copyRange(data, -1, 100000);
        Bytes expected = slice(data, 0, 10 * 417);
        append(expected, slice(data, 10 * 417 + c.between.size(), 10 * 417));
        EXPECT_EQ(all.bytes, expected);
        EXPECT_EQ(all.walkedMs, int(20 * k1152At44k));
        MemoryStream indexed(data);
        const Mp3FrameIndex index(indexed);
        ASSERT_EQ(index.damage().size(), 1u);
        EXPECT_DOUBLE_EQ(index.damage()[0].atMs, 10 * k1152At44k);
        EXPECT_EQ(index.damage()[0].position, 10 * 417);
        EXPECT_EQ(index.damage()[0].skipped, std::int64_t(c.between.size()));
    }

    // With no frame after it the walk ends there; a tag that fits is no damage.
    Bytes last = frames(kMpeg1Layer3_128k_44k, 417, 2);
    append(last, with(Bytes(500, 0x55)));
    MemoryStream lastSource(last);
    const std::vector<Mp3Step> lastSteps = walk(lastSource);
    ASSERT_EQ(lastSteps.size(), 3u);
    EXPECT_EQ(lastSteps[2].kind, StepKind::DamagedTag);
    EXPECT_EQ(lastSource.position(), std::int64_t(last.size()));
    Bytes fits = frames(kMpeg1Layer3_128k_44k, 417, 2);
    append(fits, id3Tag(100));
    MemoryStream fitsSource(fits);
    EXPECT_EQ(walk(fitsSource).back().kind, StepKind::Id3Tag);
}

TEST(Mp3DataUtil, Id3v1TagAtTheEndIsPassedOver)
{
    Bytes data = frames(kMpeg1Layer3_128k_44k, 417, 3);
    Bytes tag(128, ' ');
    tag[0] = 'T', tag[1] = 'A', tag[2] = 'G';
    append(data, tag);
    const Copied copied = copyRange(data, -1, 100000);
    EXPECT_EQ(copied.bytes, slice(data, 0, 3 * 417));
    EXPECT_EQ(copied.walkedMs, int(3 * k1152At44k));
}

TEST(Mp3DataUtil, FrameCutShortAtTheEnd)
{
    Bytes data = frames(kMpeg1Layer3_128k_44k, 417, 3);
    data.resize(data.size() - 100);
    // Passed, the short frame just ends the walk; copied, it cannot be read whole.
    MemoryStream passed(data), nowhere;
    EXPECT_EQ(CopyMp3Range(passed, nowhere, 1000, 1000), int(3 * k1152At44k));
    MemoryStream copied(data), output;
    EXPECT_THROW(CopyMp3Range(copied, output, 0, 1000), StreamError);
    MemoryStream indexed(data), indexedOutput;
    const Mp3FrameIndex index(indexed);
    EXPECT_THROW(index.copyRange(indexed, indexedOutput, 0, 1000), StreamError);
    // A Xing probe that reads past the end of a tiny last frame finds nothing: the
    // frame counts as audio (passed here, as it lies before the window).
    Bytes tiny = frames(kMpeg25Layer3_8k_8k, 72, 1);
    append(tiny, Bytes{0xFF, 0xE3, 0x18, 0x44, 0, 0});
    MemoryStream shortSource(tiny), out;
    EXPECT_EQ(CopyMp3Range(shortSource, out, 72, 1000), 144);
    EXPECT_TRUE(out.bytes().empty());
}

TEST(Mp3DataUtil, NoFramesGiveAnEmptyCopy)
{
    for (const Bytes& data : {Bytes{}, Bytes(4, 0xFF), Bytes(1000, 0x00), Bytes{'I', 'D', '3'}}) {
        const Copied copied = copyRange(data, -1, 1000);
        EXPECT_TRUE(copied.bytes.empty());
        EXPECT_EQ(copied.walkedMs, 0);
    }
}

TEST(Mp3DataUtil, Folders)
{
    std::string dir = (std::filesystem::temp_directory_path() / "vx_folders_XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string deep = dir + "/a/b/c";
    EXPECT_FALSE(DirExists(deep));
    ForceDir(deep);
    EXPECT_TRUE(DirExists(deep));
    const std::string link = dir + "/link";
    ASSERT_EQ(symlink(deep.c_str(), link.c_str()), 0);
    EXPECT_TRUE(DirExists(link));
    EXPECT_FALSE(DirExists(dir + "/missing"));
    ForceDir("/proc/voxmira-cannot-be-here"); // reported by nothing, thrown by nothing
    std::filesystem::remove_all(dir);
}
