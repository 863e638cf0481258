// Sentences cut at pauses, partial texts while a sentence grows.

#include "sentencesegmenter.h"

#include <gtest/gtest.h>
#include <string>

using namespace vx::speechcore;

namespace {

// One letter per piece of 100 samples: '.' silence, 's' speech. The answer per piece:
// '-' nothing, 'p' send the partial text, 'E' end the sentence.
std::string run(const std::string& pieces, std::int64_t partialEvery = 300, std::int64_t maxSentence = 100000)
{
    SentenceSegmenter segmenter(partialEvery, maxSentence);
    std::string answers;
    for (char piece : pieces) {
        switch (segmenter.afterPiece(100, piece == 's')) {
        case SegmentAction::None:
            answers += '-';
            break;
        case SegmentAction::SendPartial:
            answers += 'p';
            break;
        case SegmentAction::EndSentence:
            answers += 'E';
            break;
        }
    }
    return answers;
}

} // namespace

TEST(SentenceSegmenter, CutsAtPausesAndReportsWhileASentenceGrows)
{
    const struct
    {
        const char* pieces;
        const char* answers;
    } cases[] = {
        {"....", "----"},           {"ss.", "--E"}, {"sssssss.", "--p--p-E"},
        {"sss..sss.", "--pE---pE"}, // the partial count starts again with each sentence
        {"ss.ss.", "--E--E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.pieces), c.answers) << c.pieces;
}

TEST(SentenceSegmenter, EndsASentenceThatNeverPauses)
{
    EXPECT_EQ(run("ssssssss", 300, 400), "--pE--pE");
}

TEST(SentenceSegmenter, KnowsWhetherASentenceIsOpen)
{
    SentenceSegmenter segmenter(300, 100000);
    EXPECT_FALSE(segmenter.inSentence());
    segmenter.afterPiece(100, true);
    EXPECT_TRUE(segmenter.inSentence());
    segmenter.afterPiece(100, false);
    EXPECT_FALSE(segmenter.inSentence());
}
