// Sentences cut before decoding: where they begin and end, the lead-in they carry and
// the pieces after which partial texts are due.

#include "sentencecutter.h"
#include "transcriber.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vx::speechcore;

namespace {

constexpr std::int64_t piece = Transcriber::pieceSamples;

// Hears speech after the pieces marked 's' in its script, one letter per piece.
class ScriptedDetector : public SpeechDetector
{
public:
    explicit ScriptedDetector(std::string script) : script_(std::move(script)) {}
    bool hearsSpeechAfter(const std::int16_t*, std::size_t) override { return script_.at(piece_++) == 's'; }
    void sentenceEnded() override { endedAfter.push_back(piece_); }
    // Tells how many sentences it has heard end.
    CepstralMean cepstralMean() const override { return {{}, {}, int(endedAfter.size())}; }
    std::vector<std::size_t> endedAfter;

private:
    std::string script_;
    std::size_t piece_ = 0;
};

// The recording: piece k holds the value k in every sample, so a sentence's samples
// tell which pieces it carries.
std::vector<SentenceAudio> cut(const std::string& script, std::int64_t leadIn, std::size_t tail = 0,
                               std::vector<std::size_t>* ended = nullptr)
{
    ScriptedDetector detector(script);
    std::vector<SentenceAudio> sentences;
    SentenceCutter cutter(
        detector, [&](SentenceAudio&& s) { sentences.push_back(std::move(s)); }, leadIn);
    std::vector<std::int16_t> recording;
    for (std::size_t k = 0; k < script.size() - (tail ? 1 : 0); ++k)
        recording.insert(recording.end(), piece, std::int16_t(k));
    recording.insert(recording.end(), tail, std::int16_t(script.size() - 1));
    // Fed in uneven lumps, as a decoder hands out audio.
    for (std::size_t at = 0; at < recording.size(); at += 1000)
        cutter.feed(recording.data() + at, std::min<std::size_t>(1000, recording.size() - at));
    cutter.finish();
    EXPECT_EQ(cutter.sentences(), int(sentences.size()));
    if (ended) *ended = detector.endedAfter;
    return sentences;
}

// The pieces a sentence carries, as "first-last".
std::string pieces(const SentenceAudio& s)
{
    if (s.samples.empty()) return "none";
    return std::to_string(s.samples.front()) + "-" + std::to_string(s.samples.back());
}

} // namespace

TEST(SentenceCutter, CutsWhereTheTranscriberWouldWithTheLeadInBefore)
{
    const struct
    {
        const char* script;
        std::int64_t leadIn;
        std::vector<std::string> sentences;
    } cases[] = {
        {"....", 2 * piece, {}},
        // The first sentence keeps everything from the start of the recording.
        {"...ss..", 2 * piece, {"0-5"}},
        // Later ones keep at most the lead-in, in whole pieces, after the previous one.
        {"ss.....ss.", 2 * piece, {"0-2", "5-9"}},
        {"ss.....ss.", 2 * piece + 1, {"0-2", "5-9"}},
        {"ss.ss.", 4 * piece, {"0-2", "3-5"}},
        {"ss.....ss.", 0, {"0-2", "7-9"}},
        // A sentence open at the end ends with the recording; one starting at once too.
        {"ssss", piece, {"0-3"}},
        {"ss..sss", piece, {"0-2", "3-6"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> heard;
        for (const SentenceAudio& s : cut(c.script, c.leadIn))
            heard.push_back(pieces(s));
        EXPECT_EQ(heard, c.sentences) << c.script << " lead-in " << c.leadIn;
    }
}

TEST(SentenceCutter, NumbersSentencesAndMarksTheirPartialTexts)
{
    std::vector<std::size_t> ended;
    // Partial texts every third piece of a sentence, counted from its first speech.
    const std::vector<SentenceAudio> sentences = cut("..sssssss....ssss", piece, 100, &ended);
    ASSERT_EQ(sentences.size(), 2u);
    EXPECT_EQ(sentences[0].index, 0);
    EXPECT_EQ(sentences[1].index, 1);
    // Each starts with the mean followed up to the end of the one before.
    EXPECT_EQ(sentences[0].startMean.frames, 0);
    EXPECT_EQ(sentences[1].startMean.frames, 1);
    EXPECT_EQ(sentences[0].partialsAfter, (std::vector<std::int64_t>{5 * piece, 8 * piece}));
    // The second: one piece of lead-in (12), then speech from 13; the last piece is short.
    EXPECT_EQ(pieces(sentences[1]), "12-16");
    EXPECT_EQ(sentences[1].samples.size(), std::size_t(4 * piece + 100));
    EXPECT_EQ(sentences[1].partialsAfter, (std::vector<std::int64_t>{4 * piece}));
    EXPECT_EQ(ended, (std::vector<std::size_t>{10, 17})) << "the detector restarts where sentences end";
}

TEST(SentenceCutter, GivesEachLaterSentenceTheRecordingJustBeforeIt)
{
    const std::int64_t learning = SentenceCutter::noiseLearning;
    // Pauses shorter and longer than what the noise estimate needs, and a recording
    // shorter than it.
    for (const std::string& script :
         {std::string("ss" + std::string(60, '.') + "ss..sss."), std::string("ss...ss.")}) {
        const std::vector<SentenceAudio> sentences = cut(script, piece);
        ASSERT_GE(sentences.size(), 2u) << script;
        EXPECT_TRUE(sentences[0].before.empty());
        for (std::size_t i = 1; i < sentences.size(); ++i) {
            const SentenceAudio& s = sentences[i];
            const std::int64_t start = s.startSample;
            ASSERT_EQ(std::int64_t(s.before.size()), std::min(learning, start))
                << script << " sentence " << i;
            // Piece k holds k: the samples run up to the sentence's first without a gap.
            EXPECT_EQ(s.before.front(), std::int16_t((start - std::int64_t(s.before.size())) / piece));
            EXPECT_EQ(s.before.back(), std::int16_t((start - 1) / piece));
            EXPECT_EQ(s.samples.front(), std::int16_t(start / piece));
        }
    }
}
