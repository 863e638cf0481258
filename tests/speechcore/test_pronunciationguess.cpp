// Pronunciations for words the dictionary lacks: forms of known words first, then
// eSpeak NG's rules in the dictionary's phones.

#include "pronunciationguess.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

using namespace vx::speechcore;

TEST(PronunciationGuess, FromKnownWordsThenFromEspeak)
{
    // Holds only base words. None of the words tested below is in it, so each result has to be
    // derived.
    const QHash<QString, QString> dictionary = {
        {"dashwood", "D AE SH W UH D"}, {"wish", "W IH SH"}, {"make", "M EY K"},     {"stop", "S T AA P"},
        {"carry", "K AE R IY"},         {"book", "B UH K"},  {"shelf", "SH EH L F"}, {"box", "B AA K S"},
    };
    // QHash::value gives an empty string for a word it lacks, which is how the lookup says
    // "unknown". The lambda refers to the hash, so the hash must outlive it.
    const PronunciationLookup lookup = [&](const QString& word) { return dictionary.value(word); };
    const struct
    {
        const char* word;
        const char* phones;
    } cases[] = {
        {"dashwood's", "D AE SH W UH D Z"}, {"dashwoods", "D AE SH W UH D Z"}, {"wishes", "W IH SH IH Z"},
        {"boxes", "B AA K S IH Z"},         {"wished", "W IH SH T"},           {"carried", "K AE R IY D"},
        {"making", "M EY K IH NG"},         {"stopped", "S T AA P T"},         {"stopping", "S T AA P IH NG"},
        {"bookshelf", "B UH K SH EH L F"},  {"unmake", "AH N M EY K"},
    };
    // The ending follows the last sound of the base word: Z after the D of "dashwood", IH Z after
    // the SH of "wish", T in "wished". Spelling changes are undone first: "carried" leads to
    // "carry", "making" to "make", "stopped" to "stop". "bookshelf" is two known words joined.
    for (const auto& c : cases)
        EXPECT_EQ(guessPronunciation(c.word, lookup), QString::fromUtf8(c.phones)) << c.word;

    // A name no rule derives: eSpeak NG's reading, in ARPAbet phones only.
    const QSet<QString> arpabet = {"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH",
                                   "EH", "ER", "EY", "F",  "G",  "HH", "IH", "IY", "JH", "K",
                                   "L",  "M",  "N",  "NG", "OW", "OY", "P",  "R",  "S",  "SH",
                                   "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH"};
    for (const char* name : {"voxmira", "ferrars", "marianne", "qrillo"}) {
        const QString phones = guessPronunciation(name, lookup);
        ASSERT_FALSE(phones.isEmpty()) << name;
        // The set has no stress digits, so "AH0" would fail, and so would the empty piece that a
        // double blank leaves.
        for (const QString& phone : phones.split(' '))
            EXPECT_TRUE(arpabet.contains(phone)) << name << ": " << phones.toStdString();
    }
    // Only the first two phones are fixed; the rest of the reading is left open.
    EXPECT_EQ(espeakPronunciation("ferrars").split(' ').mid(0, 2), QStringList({"F", "EH"}));
}
