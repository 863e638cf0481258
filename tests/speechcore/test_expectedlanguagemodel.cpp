// The expected text's language model, read back by SphinxBase: every history's
// probabilities, seen pairs and backed-off ones together, sum to one, and the pairs of
// the text are the likeliest continuations; a word outside the text is never predicted
// and, as history, passes on only the rejoin share.

#include "expectedlanguagemodel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ngram_model.h>
#include <sphinxbase/err.h>

using namespace vx::speechcore;

TEST(ExpectedLanguageModel, ReadsAsAProperBigramModel)
{
    const QList<QStringList> sentences = {{"the", "cat", "sat", "on", "the", "mat"}, {"the", "end"}, {"end"}};
    const ExpectedLanguageModel model = buildExpectedLanguageModel(sentences, 0.5, 0.1);
    EXPECT_EQ(model.vocabulary, QStringList({"the", "cat", "sat", "on", "mat", "end"}));

    QTemporaryDir dir;
    const QString path = dir.filePath("expected.arpa");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(model.arpa) == model.arpa.size());
    file.close();
    err_set_logfp(nullptr);
    logmath_t* logmath = logmath_init(1.0001, 0, 0);
    ngram_model_t* lm = ngram_model_read(nullptr, path.toUtf8().constData(), NGRAM_ARPA, logmath);
    ASSERT_TRUE(lm) << model.arpa.toStdString();
    EXPECT_EQ(ngram_model_get_size(lm), 2);

    const auto probability = [&](const char* word, const char* history) {
        int32 used = 0;
        const int32 score = ngram_bg_score(lm, ngram_wid(lm, word), ngram_wid(lm, history), &used);
        return logmath_exp(logmath, score);
    };
    QStringList predicted = model.vocabulary;
    predicted << "</s>";
    for (const QString& history : model.vocabulary + QStringList{"<s>"}) {
        double sum = 0;
        for (const QString& word : predicted)
            sum += probability(word.toUtf8().constData(), history.toUtf8().constData());
        EXPECT_NEAR(sum, 1.0, 0.01) << history.toStdString();
    }
    // "the" is followed by "cat", "mat" and "end" once each: each has (1 - 0.5) / 3.
    EXPECT_NEAR(probability("cat", "the"), 0.5 / 3, 0.001);
    EXPECT_GT(probability("sat", "cat"), 10 * probability("mat", "cat"));
    EXPECT_GT(probability("the", "<s>"), probability("cat", "<s>"));
    // A sentence's last word leads on to the next sentence's first.
    EXPECT_GT(probability("the", "mat"), probability("cat", "mat"));
    // "dog" is not in the text: SphinxBase maps it to <UNK>.
    EXPECT_LT(probability("dog", "the"), 1e-20);
    EXPECT_NEAR(probability("cat", "dog"), 0.1 / 12, 0.0001); // "cat" is 1 of 12 unigram tokens
    ngram_model_free(lm);
    logmath_free(logmath);

    EXPECT_TRUE(buildExpectedLanguageModel({{}, {}}, 0.5, 0.1).arpa.isEmpty());
}
