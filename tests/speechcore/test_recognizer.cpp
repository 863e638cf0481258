// The recogniser on its lean dictionary hears as PocketSphinx does on the whole one, and
// a further recogniser made from the first hears exactly as the first.

#include "audiofilesource.h"
#include "expectedlanguagemodel.h"
#include "modelsettings.h"
#include "recognizer.h"

#include <gtest/gtest.h>
#include <memory>
#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/err.h>
#include <sphinxbase/feat.h>
#include <thread>

using namespace vx::speechcore;

namespace {

std::vector<std::int16_t> samplesOf(const char* recording)
{
    AudioFileSource file;
    std::string error;
    const std::string path =
        std::string("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-") +
        recording + ".wav";
    EXPECT_TRUE(file.open(path, error)) << error;
    std::vector<std::int16_t> samples;
    while (file.read(samples)) {
    }
    return samples;
}

std::string heard(Recognizer& recognizer, const std::vector<std::int16_t>& samples)
{
    recognizer.beginRecording();
    recognizer.process(samples.data(), samples.size());
    return recognizer.endSentence().text;
}

} // namespace

TEST(Recognizer, HearsAsOnTheWholeDictionary)
{
    const ModelPaths model = ModelSettings::debianEnglishModel();
    const std::string hmm = model.acousticModel.toStdString(), lm = model.languageModel.toStdString(),
                      dict = model.dictionary.toStdString();
    err_set_logfp(nullptr);
    ps_decoder_t* whole = ps_init(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm",
                                              lm.c_str(), "-dict", dict.c_str(), nullptr));
    ASSERT_TRUE(whole);
    // Each sentence from the cepstral mean as loaded, as Recognizer::beginRecording does.
    cmn_t* mean = ps_get_feat(whole)->cmn_struct;
    const std::vector<mfcc_t> loadedMean(mean->cmn_mean, mean->cmn_mean + mean->veclen),
        loadedSum(mean->sum, mean->sum + mean->veclen);
    const int loadedFrames = mean->nframe;
    Recognizer lean(model);
    for (const char* recording : {"0870", "0880", "0890", "0920", "0930"}) {
        const std::vector<std::int16_t> samples = samplesOf(recording);
        ps_start_stream(whole);
        std::copy(loadedMean.begin(), loadedMean.end(), mean->cmn_mean);
        std::copy(loadedSum.begin(), loadedSum.end(), mean->sum);
        mean->nframe = loadedFrames;
        ps_start_utt(whole);
        ps_process_raw(whole, samples.data(), samples.size(), FALSE, FALSE);
        ps_end_utt(whole);
        const char* words = ps_get_hyp(whole, nullptr);
        EXPECT_EQ(heard(lean, samples), words ? words : "") << recording;
    }
    cmd_ln_free_r(ps_get_config(whole));
    ps_free(whole);
}

// Plain and listening for an expected text whose words the dictionary lacks (one the
// first recogniser could pronounce, one it could not), over the whole general model and
// over it cut to its commonest words: the sibling, made on another thread while the
// first decodes (from the cut model alone, where it is cut), hears the same words and
// the same unpronounceable ones.
TEST(RecognizerSibling, HearsWhatTheFirstHears)
{
    const std::vector<std::int16_t> samples = samplesOf("0920");
    ExpectedSearch expected;
    expected.sentences = {QStringList{
        "had",  "he",   "married", "a",    "more",        "amiable", "woman", "he",  "might",     "have",
        "been", "made", "still",   "more", "respectable", "than",    "he",    "was", "dashwoods", "qxzrtq"}};
    // Pronounces one of the two words the dictionary lacks.
    expected.guess = [](const QString& word, const PronunciationLookup&) {
        return word == "dashwoods" ? QStringLiteral("D AE SH W UH D Z") : QString();
    };
    ExpectedSearch cut = expected;
    cut.tuning.commonWords = 10000;
    const QStringList options = ModelSettings::defaultDecoder.split(' ');
    for (const int way : {0, 1, 2}) {
        const bool withText = way > 0;
        SCOPED_TRACE(way == 0 ? "plain" : way == 1 ? "expected text" : "expected text, the model cut");
        const ModelPaths model = ModelSettings::debianEnglishModel();
        Recognizer first = way == 0   ? Recognizer(model, options)
                           : way == 1 ? Recognizer(model, expected)
                                      : Recognizer(model, cut);
        std::unique_ptr<Recognizer> sibling;
        std::thread making([&] { sibling = first.sibling(); });
        const std::string firstWords = heard(first, samples);
        making.join();
        ASSERT_TRUE(sibling);
        EXPECT_FALSE(firstWords.empty());
        EXPECT_EQ(heard(*sibling, samples), firstWords);
        EXPECT_EQ(sibling->unpronounceable().join(QLatin1Char(' ')),
                  first.unpronounceable().join(QLatin1Char(' ')));
        if (withText) {
            EXPECT_FALSE(first.unpronounceable().contains("dashwoods")) << "its pronunciation was guessed";
            EXPECT_TRUE(first.unpronounceable().contains("qxzrtq"));
            EXPECT_EQ(firstWords, "had he married a more amiable woman he might have been made still more "
                                  "respectable than he was")
                << "a correct reading";
        }
    }
}
