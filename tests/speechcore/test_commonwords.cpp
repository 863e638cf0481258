// The general model cut to a few words: its own probabilities, read back by PocketSphinx.

#include "commonwords.h"
#include "memoryfile.h"

#include <QHash>
#include <cmath>
#include <gtest/gtest.h>
#include <pocketsphinx.h>
#include <sphinxbase/err.h>

using namespace vx::speechcore;

TEST(CommonWords, TheLikeliestComeFirstAndTiesInTheWordsOrder)
{
    const std::vector<std::pair<QByteArray, double>> unigrams = {
        {"of", 0.02}, {"the", 0.05}, {"and", 0.02}, {"zebra", 1e-6}, {"a", 0.03}};
    EXPECT_EQ(commonestWords(unigrams, 3), (QList<QByteArray>{"the", "a", "and"}));
    EXPECT_EQ(commonestWords(unigrams, 9).size(), 5);
    EXPECT_TRUE(commonestWords(unigrams, 0).isEmpty());
}

TEST(CommonWords, TheCutModelKeepsTheGeneralModelsProbabilities)
{
    // A general model: "man" is far likelier after "young" than alone, "young" after
    // "the"; after "young" every other word backs off with the weight 0.5, after any
    // other word with 0.8. The text's word is "young".
    const QHash<QByteArray, double> unigram = {
        {"young", 0.01}, {"man", 0.002}, {"the", 0.05}, {"tree", 0.001}, {"</s>", 0.04}};
    const auto bigram = [&](const QByteArray& history, const QByteArray& word) {
        if (history == "young" && word == "man") return 0.2;
        if (history == "<s>" && word == "the") return 0.15;
        if (history == "the" && word == "young") return 0.03;
        return (history == "young" ? 0.5 : 0.8) * unigram.value(word);
    };
    const QByteArray arpa = cutLanguageModel(
        {"the", "young", "man", "tree", "man", "unheard"}, {"young"},
        [&](const QByteArray& w) { return unigram.value(w); }, bigram);
    ASSERT_FALSE(arpa.isEmpty());
    EXPECT_FALSE(arpa.contains("unheard")) << "a word the general model lacks is not kept";
    EXPECT_EQ(arpa.count("young man"), 1) << arpa.constData();
    EXPECT_FALSE(arpa.contains("young tree")) << "a pair that is the back-off is not written";

    err_set_logfp(nullptr);
    logmath_t* logmath = logmath_init(1.0001, 0, TRUE);
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, nullptr);
    const MemoryFile file("cut.arpa", arpa);
    ngram_model_t* model = ngram_model_read(config, file.path().c_str(), NGRAM_ARPA, logmath);
    ASSERT_NE(model, nullptr) << arpa.constData();
    const auto read = [&](const char* word, const char* history) {
        int32 ids[] = {ngram_wid(model, word), history ? ngram_wid(model, history) : 0};
        int32 used = 0;
        return logmath_exp(logmath, ngram_ng_prob(model, ids[0], &ids[1], history ? 1 : 0, &used));
    };
    // After "man", a word not in the text, only the text's words keep their pairs.
    const struct
    {
        const char* word;
        const char* history;
        double probability;
    } cases[] = {
        {"man", nullptr, 0.002},   {"tree", nullptr, 0.001}, {"</s>", nullptr, 0.04}, {"man", "young", 0.2},
        {"tree", "young", 0.0005}, {"the", "young", 0.025},  {"the", "<s>", 0.15},    {"man", "<s>", 0.0016},
        {"young", "the", 0.03},    {"young", "man", 0.008},  {"tree", "man", 0.001},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(read(c.word, c.history) / c.probability, 1.0, 0.01)
            << c.word << " after " << (c.history ? c.history : "nothing");
    ngram_model_free(model);
    cmd_ln_free_r(config);
    logmath_free(logmath);
}
