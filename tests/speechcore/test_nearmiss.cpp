// A near miss, a reading, or doubtful, from how the decoder's paths share the place of
// the heard word.

#include "nearmiss.h"

#include <gtest/gtest.h>

using namespace vx::speechcore;

TEST(NearMiss, DoubtfulWhereTheEvidenceIsSplit)
{
    // The text reads "the ship sails"; "sheep" and "shop" sound almost like "ship",
    // "shop" also like "shops", another word of the text.
    const NearSoundingIndex index(
        {{"the", {}}, {"ship", {"sheep", "shop"}}, {"sails", {"sales"}}, {"shops", {"shop"}}});
    const NearMissBounds bounds{0.4, 0.05};
    const struct
    {
        const char* heard;
        QHash<QString, double> posteriors; // at the middle of the heard word
        JudgedWord judged;
    } cases[] = {
        {"ship", {{"ship", 0.9}, {"sheep", 0.1}}, {"ship", false}},
        {"ship", {{"ship", 0.55}, {"sheep", 0.4}}, {"ship", true}},
        // The near-sounding words are weighed one by one, not summed.
        {"ship", {{"ship", 0.4}, {"sheep", 0.3}, {"shop", 0.3}}, {"ship", false}},
        {"sheep", {{"sheep", 0.97}, {"ship", 0.03}}, {"sheep", false}},
        {"sheep", {{"sheep", 0.9}, {"ship", 0.06}}, {"ship", true}},
        // Near two words of the text: the likelier one stands for it.
        {"shop", {{"shop", 0.5}, {"ship", 0.1}, {"shops", 0.3}}, {"shops", true}},
        {"shop", {{"shop", 0.99}}, {"shop", false}},
        {"boat", {{"boat", 0.2}, {"ship", 0.8}}, {"boat", false}},
        {"the", {{"the", 0.5}}, {"the", false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(judgeHeardWord(
                      c.heard, index, [&](const QString& word) { return c.posteriors.value(word); }, bounds),
                  c.judged)
            << c.heard << " " << c.posteriors.value(c.heard);

    EXPECT_TRUE(NearSoundingIndex().isEmpty());
    EXPECT_EQ(index.textWordsNear("shop"), QStringList({"ship", "shops"}));
}
