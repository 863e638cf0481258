// The word record gathered from sentences that end in any order, and the frames a
// recogniser kept placed in the audio it was fed.

#include "keptframes.h"
#include "wordrecord.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::speechcore;

TEST(WordRecord, NumbersTheSentencesThatSentAFinalInTheRecordingsOrder)
{
    WordRecord record;
    // Sentence 2 ends first (decoded side by side), 1 sent nothing, 3's words cannot be
    // tied to what was recognised.
    record.add(2, 16000, {{"Mr.", 0, 1}, {"$5.", 1, 2}},
               {{"mister", 0, 3200, 0.9}, {"five", 3200, 4800, 0.8, true}, {"dollars", 4800, 9600, 0.4}});
    record.add(0, 0, {{"He", 0, 1}, {"ran.", 1, 1}}, {{"he", 1600, 3200, 1.0}, {"ran", 3200, 8000, 0.5}});
    record.add(1, 0, {}, {});
    record.add(3, 0, {{"Away.", 0, 1}}, {});
    const WordTimes expected = {{1, "He", 100, 200, 1.0},
                                {1, "ran.", 200, 500, 0.5},
                                // 16000 samples in, the recognised words' span, the least sure,
                                // doubtful as one of them is
                                {2, "Mr.", 1000, 1200, 0.9},
                                {2, "$5.", 1200, 1600, 0.4, true}};
    EXPECT_EQ(record.inOrder(), expected);
    record.add(4, 0, {{"On.", 0, 1}}, {{"on", 0, 160, 1.0}});
    EXPECT_EQ(record.inOrder().back().sentence, 4) << "the sentence without words keeps its number";
}

// A recogniser's utterance that starts 1000 samples into the stream, in pieces of 2048
// samples (frames of 410 samples every 160, three frames searched behind).
TEST(KeptFrames, PlacesEachRunOfFramesWhereItWasHeard)
{
    KeptFrames kept(160, 410, 3);
    kept.beginUtterance(1000);
    kept.afterPiece(2048, 0, false, false); // silence: nothing handed on
    // Speech starts: 11 whole frames by now, 8 handed on (5 searched), but the frames
    // kept from before it are still coming: the run is placed again after the next piece.
    kept.afterPiece(2048, 5, false, true);
    kept.afterPiece(2048, 20, true, true); // 36 whole frames, 23 handed on
    EXPECT_EQ(kept.sampleOf(0), 1000 + 160 * 13);
    EXPECT_EQ(kept.sampleOf(5), 1000 + 160 * 18);
    kept.afterPiece(2048, 30, true, false); // speech ends within the piece: not placed by it
    EXPECT_EQ(kept.sampleOf(0), 1000 + 160 * 13);
    // After a pause the next frames handed on start a run of their own.
    kept.afterPiece(2048, 30, false, false);
    kept.afterPiece(2048, 40, false, true); // 75 whole frames, 43 handed on: 10 new
    EXPECT_EQ(kept.sampleOf(33), 1000 + 160 * 65);
    EXPECT_EQ(kept.sampleOf(32), 1000 + 160 * 45) << "the first run goes on up to the pause";

    kept.beginUtterance(20000);
    kept.afterPiece(2048, 8, false, true); // all 11 whole frames handed on
    EXPECT_EQ(kept.sampleOf(0), 20000);
}
