// A further recogniser made from the first (lean dictionary) hears exactly as the first.

#include "audiofilesource.h"
#include "expectedlanguagemodel.h"
#include "modelsettings.h"
#include "recognizer.h"

#include <gtest/gtest.h>
#include <memory>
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
    return recognizer.endSentence();
}

} // namespace

// Plain and listening for an expected text whose words the dictionary lacks (one the
// first recogniser could pronounce, one it could not): the sibling, made on another
// thread while the first decodes, hears the same words and the same unpronounceable ones.
TEST(RecognizerSibling, HearsWhatTheFirstHears)
{
    const std::vector<std::int16_t> samples = samplesOf("0920");
    ExpectedSearch expected;
    expected.languageModel = buildExpectedLanguageModel(
        {QStringList{"had",         "he",    "married", "a",    "more",      "amiable", "woman",
                     "he",          "might", "have",    "been", "made",      "still",   "more",
                     "respectable", "than",  "he",      "was",  "dashwoods", "qxzrtq"}},
        0.1);
    // Pronounces one of the two words the dictionary lacks.
    expected.guess = [](const QString& word, const PronunciationLookup&) {
        return word == "dashwoods" ? QStringLiteral("D AE SH W UH D Z") : QString();
    };
    for (const bool withText : {false, true}) {
        SCOPED_TRACE(withText ? "expected text" : "plain");
        const ModelPaths model = ModelSettings::debianEnglishModel();
        Recognizer first = withText ? Recognizer(model, expected) : Recognizer(model);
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
        }
    }
}
