// The words that sound almost like a word of the text: one phone apart in any
// pronunciation, homophones and the word itself left out, one spelling for a sound.

#include "nearsoundingwords.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace vx::speechcore;

namespace {

const QByteArray dictionary = "ship SH IH P\n"
                              "sheep SH IY P\n"
                              "shipped SH IH P T\n"
                              "hip HH IH P\n"
                              "sip S IH P\n"
                              "sip(2) S IY P\n" // a second pronunciation one phone from "sheep"
                              "shop SH AA P\n"
                              "shape SH EY P\n"
                              "chip CH IH P\n"
                              "ships SH IH P S\n"
                              "schip SH IH P\n" // a homophone of "ship"
                              "sh SH\n"
                              "think TH IH NG K\n"
                              "sink S IH NG K\n"
                              "cinq S IH NG K\n" // spells the sound of "sink" again
                              "thing TH IH NG\n"
                              "thank TH AE NG K\n"
                              "thinks TH IH NG K S\n"
                              "zinc Z IH NG K\n"
                              "shipshape SH IH P SH EY P\n"
                              "for F AO R\n"
                              "for(2) F ER\n"
                              "fur F ER\n"
                              "'er ER\n" // "her" said casually
                              "her HH ER\n"
                              "furs F ER Z\n";

std::string words(const QStringList& list)
{
    return list.join(' ').toStdString();
}

} // namespace

TEST(NearSoundingWords, OnePhoneApartInAnyPronunciation)
{
    const QHash<QString, QStringList> near =
        nearSoundingWords(dictionary, {"ship", "sheep", "think", "fur", "shipshape", "qwxz", "ship"});
    EXPECT_EQ(words(near.value("ship")), "sheep shipped hip sip shop shape chip ships")
        << "another vowel or consonant, a phone more or less; not its homophone \"schip\", nor \"sh\"";
    EXPECT_EQ(words(near.value("sheep")), "ship sip shop shape schip") << "\"sip\" by its S IY P";
    EXPECT_EQ(words(near.value("think")), "sink cinq thing thank thinks zinc");
    EXPECT_EQ(words(near.value("fur")), "her furs") << "\"for\" may sound the same";
    EXPECT_TRUE(near.contains("shipshape"));
    EXPECT_TRUE(near.value("shipshape").isEmpty());
    EXPECT_FALSE(near.contains("qwxz")) << "no entry";
    EXPECT_EQ(near.size(), 5);
    EXPECT_TRUE(nearSoundingWords(dictionary, {}).isEmpty());
}

// With the words' likelihood, a sound spelt several ways is offered once, in its
// likeliest spelling, and the likeliest words come first, as many as asked for.
TEST(NearSoundingWords, OneSpellingForASound)
{
    const QHash<QString, double> likelihood = {{"sink", 1e-5}, {"cinq", 1e-7}, {"thing", 1e-4}};
    const QHash<QString, QStringList> near = nearSoundingWords(
        dictionary, {"think", "zinc"}, [&](const QString& word) { return likelihood.value(word); });
    EXPECT_EQ(words(near.value("think")), "thing sink thank thinks zinc");
    EXPECT_EQ(words(near.value("zinc")), "sink think");
    const auto likeliest = [&](const QString& word) { return likelihood.value(word); };
    EXPECT_EQ(words(nearSoundingWords(dictionary, {"think"}, likeliest, 2).value("think")), "thing sink");
}

// Another model's phones, by any names.
TEST(NearSoundingWords, PhonesOfAnyName)
{
    const QHash<QString, QStringList> near =
        nearSoundingWords("haus h aU s\nmaus m aU s\nhaut h aU t\nhausboot h aU s b o: t\n", {"haus"});
    EXPECT_EQ(words(near.value("haus")), "maus haut");
}
