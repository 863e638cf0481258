// The expected text's language model, read back by SphinxBase: every history's
// probabilities, seen pairs and backed-off ones together, sum to one, and the pairs of
// the text are the likeliest continuations; a word outside the text is never predicted
// and, as history, passes on only the rejoin share. Near-sounding words stand in their
// text word's place at their share.

#include "expectedlanguagemodel.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ngram_model.h>
#include <sphinxbase/err.h>

using namespace vx::speechcore;

namespace {

// The model read back, and a word's probability after a history.
class ReadBack
{
public:
    explicit ReadBack(const QByteArray& arpa)
    {
        const QString path = dir_.filePath("expected.arpa");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(arpa) == arpa.size()) file.close();
        err_set_logfp(nullptr);
        logmath_ = logmath_init(1.0001, 0, 0);
        lm_ = ngram_model_read(nullptr, path.toUtf8().constData(), NGRAM_ARPA, logmath_);
    }
    ~ReadBack()
    {
        if (lm_) ngram_model_free(lm_);
        logmath_free(logmath_);
    }
    bool read() const { return lm_ != nullptr; }
    ngram_model_t* model() const { return lm_; }
    double operator()(const char* word, const char* history) const
    {
        int32 used = 0;
        const int32 score = ngram_bg_score(lm_, ngram_wid(lm_, word), ngram_wid(lm_, history), &used);
        return logmath_exp(logmath_, score);
    }

private:
    QTemporaryDir dir_;
    logmath_t* logmath_ = nullptr;
    ngram_model_t* lm_ = nullptr;
};

} // namespace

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

TEST(ExpectedLanguageModel, NearSoundingWordsStandInTheirWordsPlace)
{
    const QList<QStringList> sentences = {{"the", "ship", "sails"}, {"a", "ship", "sinks"}};
    const QHash<QString, QStringList> near = {{"ship", {"sheep", "shop"}}, {"sails", {"sales", "the"}}};
    const ExpectedLanguageModel plain = buildExpectedLanguageModel(sentences, 0.5, 0.1);
    const ExpectedLanguageModel model = buildExpectedLanguageModel(sentences, 0.5, 0.1, near, 0.02);
    EXPECT_EQ(model.vocabulary, plain.vocabulary);
    EXPECT_EQ(model.nearSounding, QStringList({"sheep", "shop", "sales"})) << "\"the\" is the text's own";
    const ReadBack text(plain.arpa), extended(model.arpa);
    ASSERT_TRUE(text.read() && extended.read()) << model.arpa.toStdString();

    for (const char* history : {"the", "a", "<s>"})
        for (const char* word : {"ship", "sails", "sinks", "a"})
            EXPECT_NEAR(extended(word, history), text(word, history), 1e-4 * text(word, history))
                << "the text's own words keep their probabilities: " << word << " after " << history;
    for (const char* history : {"the", "a"}) {
        EXPECT_NEAR(extended("sheep", history), 0.02 * text("ship", history), 1e-3 * text("ship", history));
        EXPECT_NEAR(extended("shop", history), 0.02 * text("ship", history), 1e-3 * text("ship", history));
    }
    // After "sheep" the text goes on as after "ship".
    for (const char* next : {"sails", "sinks", "the", "</s>"})
        EXPECT_NEAR(extended(next, "sheep"), text(next, "ship"), 1e-3 * text(next, "ship")) << next;
    EXPECT_NEAR(extended("sales", "ship"), 0.02 * text("sails", "ship"), 1e-3 * text("sails", "ship"));
    // A word of the text near another takes the likelier of its two probabilities there.
    EXPECT_NEAR(extended("the", "ship"), std::max(text("the", "ship"), 0.02 * text("sails", "ship")), 1e-4);
    EXPECT_LT(extended("dog", "ship"), 1e-20) << "still nothing for a word of neither";

    EXPECT_EQ(buildExpectedLanguageModel(sentences, 0.5, 0.1, near, 0).arpa, plain.arpa)
        << "a share of 0: none";
}
