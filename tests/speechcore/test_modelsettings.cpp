// Which model serves a language: the settings file beside the core, Debian's English model.

#include "modelsettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx::speechcore;

namespace {

// WriteOnly empties an existing file, so a second call with the same path replaces its text. The
// file is closed when the function returns, which puts the bytes on disk before anything reads
// them. A failed ASSERT leaves only this helper; the calling test runs on.
void write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Needs Debian's PocketSphinx English model installed, since modelProblem looks at the real files.
// The settings path is never created, which leaves English with its built-in paths and other
// languages with no model.
TEST(ModelSettings, WithoutAFileOnlyEnglishHasAModel)
{
    QTemporaryDir dir;
    const ModelSettings settings(dir.filePath("speechcore.ini"));
    const auto english = settings.modelFor("en-US");
    ASSERT_TRUE(english);
    EXPECT_EQ(english->acousticModel, "/usr/share/pocketsphinx/model/en-us/en-us");
    EXPECT_EQ(english->languageModel, "/usr/share/pocketsphinx/model/en-us/en-us.lm.bin");
    EXPECT_EQ(english->dictionary, "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict");
    EXPECT_TRUE(modelProblem(*english).isEmpty()) << modelProblem(*english).toStdString();
    EXPECT_FALSE(settings.modelFor("zh-CN"));
    EXPECT_FALSE(settings.modelFor("de-DE"));
}

// Relative paths count from the folder of the settings file, and absolute ones stay as they are.
// The section [zh-cn] also serves "zh-CN", so case makes no difference. None of the named models
// exist here: modelFor only forms paths.
TEST(ModelSettings, SectionsNameModelsRelativeToTheFile)
{
    QTemporaryDir dir;
    write(dir.filePath("speechcore.ini"), "[zh-cn]\nAcousticModel=models/zh\nLanguageModel=models/zh.lm\n"
                                          "Dictionary=/abs/zh.dic\n"
                                          "[de-DE]\nAcousticModel=models/de\n"
                                          "[en-US]\nDictionary=my.dict\n");
    const ModelSettings settings(dir.filePath("speechcore.ini"));

    const auto chinese = settings.modelFor("zh-CN");
    ASSERT_TRUE(chinese);
    EXPECT_EQ(chinese->acousticModel, QDir(dir.path()).filePath("models/zh"));
    EXPECT_EQ(chinese->languageModel, QDir(dir.path()).filePath("models/zh.lm"));
    EXPECT_EQ(chinese->dictionary, "/abs/zh.dic");

    EXPECT_FALSE(settings.modelFor("de-DE")) << "a language model and dictionary are missing";

    // English falls back key by key: the section replaces the dictionary alone, and the acoustic
    // model still comes from Debian's paths. German has no such fallback, so its incomplete
    // section gives no model.
    const auto english = settings.modelFor("en-US");
    ASSERT_TRUE(english);
    EXPECT_EQ(english->dictionary, QDir(dir.path()).filePath("my.dict"));
    EXPECT_EQ(english->acousticModel, ModelSettings::debianEnglishModel().acousticModel);
}

TEST(ModelSettings, SettingsReachedThroughALinkCountFromTheFolderItLeadsTo)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("etc/voxmira");
    QDir(dir.path()).mkpath("lib/voxmira");
    write(dir.filePath("etc/voxmira/speechcore.ini"),
          "[zh-CN]\nAcousticModel=models/zh\nLanguageModel=models/zh.lm\nDictionary=models/zh.dic\n");
    // The first path is the target and the second the link, so the settings are opened through lib
    // but lie in etc. A path taken from the link's own folder would begin with lib/voxmira and
    // fail the check below.
    ASSERT_TRUE(
        QFile::link(dir.filePath("etc/voxmira/speechcore.ini"), dir.filePath("lib/voxmira/speechcore.ini")));
    const auto chinese = ModelSettings(dir.filePath("lib/voxmira/speechcore.ini")).modelFor("zh-CN");
    ASSERT_TRUE(chinese);
    EXPECT_EQ(chinese->acousticModel, QDir(dir.path()).filePath("etc/voxmira/models/zh"));
}

TEST(ModelSettings, ProblemsOfAModelAreNamed)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("acoustic");
    write(dir.filePath("lm"), "x");
    write(dir.filePath("dict"), "x");
    // The members are filled in order: acoustic model folder, language model, dictionary. The
    // acoustic folder exists but is still empty, so the first problem is its missing mdef; writing
    // that file clears it.
    ModelPaths model{dir.filePath("acoustic"), dir.filePath("lm"), dir.filePath("dict")};
    EXPECT_TRUE(modelProblem(model).contains("no readable mdef"));
    write(dir.filePath("acoustic/mdef"), "x");
    EXPECT_TRUE(modelProblem(model).isEmpty());
    model.dictionary = dir.filePath("nothing.dict");
    EXPECT_TRUE(modelProblem(model).contains("nothing.dict"));
    // The dictionary is still missing at this point, and the message must nevertheless tell of the
    // missing acoustic folder.
    model.acousticModel = dir.filePath("nowhere");
    EXPECT_TRUE(modelProblem(model).contains("does not exist"));
}

TEST(ModelSettings, ExpectedTextTuningPerLanguageWithDefaults)
{
    QTemporaryDir dir;
    write(dir.filePath("speechcore.ini"),
          "[en-US]\nExpectedTextWeight=0.25\nExpectedTextDiscount=0.75\nExpectedTextRejoin=1\n"
          "ExpectedTextNearShare=0\nExpectedTextNearWords=7\nExpectedTextDoubtful="
          "1\nExpectedTextNearDoubtful=0\n"
          "[de-DE]\nExpectedTextWeight=1.5\nExpectedTextDiscount=abc\nExpectedTextRejoin=1.2\n"
          "ExpectedTextNearShare=-0.1\nExpectedTextNearWords=0\nExpectedTextDoubtful=2\n"
          "[zh-CN]\nExpectedTextWeight=0\nExpectedTextRejoin=0\nExpectedTextNearWords=2.5\n");
    const ModelSettings settings(dir.filePath("speechcore.ini"));
    const ExpectedTextSettings english = settings.expectedTextFor("en-US");
    EXPECT_DOUBLE_EQ(english.weight, 0.25);
    EXPECT_DOUBLE_EQ(english.discount, 0.75);
    EXPECT_DOUBLE_EQ(english.rejoin, 1.0); // the one share that may be whole
    // Near misses: shares from 0 (none) to 1, a whole number of words.
    EXPECT_DOUBLE_EQ(english.nearShare, 0.0);
    EXPECT_EQ(english.nearWords, 7);
    EXPECT_DOUBLE_EQ(english.bounds.doubtful, 1.0);
    EXPECT_DOUBLE_EQ(english.bounds.nearDoubtful, 0.0);
    for (const char* language : {"de-DE", "zh-CN", "fr-FR"}) {
        const ExpectedTextSettings other = settings.expectedTextFor(language);
        EXPECT_DOUBLE_EQ(other.weight, ExpectedTextSettings::defaultWeight) << language;
        EXPECT_DOUBLE_EQ(other.discount, ExpectedTextSettings::defaultDiscount) << language;
        EXPECT_DOUBLE_EQ(other.rejoin, ExpectedTextSettings::defaultRejoin) << language;
        EXPECT_DOUBLE_EQ(other.nearShare, ExpectedTextSettings::defaultNearShare) << language;
        EXPECT_EQ(other.nearWords, ExpectedTextSettings::defaultNearWords) << language;
        EXPECT_DOUBLE_EQ(other.bounds.doubtful, NearMissBounds().doubtful) << language;
    }
}

// Values from 1 to 64 are taken; 0, 65 and words count as not set, as does a missing key. Section
// and key names ignore case, and blanks around the number are dropped.
TEST(ModelSettings, ThreadsOfTheGeneralSection)
{
    QTemporaryDir dir;
    const struct
    {
        QByteArray text;
        std::optional<int> threads;
    } cases[] = {
        {"", std::nullopt},
        {"[General]\nThreads=3\n", 3},
        {"[general]\nthreads = 1 \n", 1},
        {"[General]\nThreads=64\n", 64},
        {"[General]\nThreads=0\n", std::nullopt},
        {"[General]\nThreads=65\n", std::nullopt},
        {"[General]\nThreads=two\n", std::nullopt},
        {"[en-US]\nThreads=3\n", std::nullopt}, // not a language's setting
    };
    for (const auto& c : cases) {
        // The same file is rewritten for each row, and a new ModelSettings is made after it so
        // that the new text is what gets read.
        write(dir.filePath("speechcore.ini"), c.text);
        EXPECT_EQ(ModelSettings(dir.filePath("speechcore.ini")).threads(), c.threads) << c.text.constData();
    }
    EXPECT_GE(ModelSettings::defaultThreads(), 1);
    // The shipped file asks for nothing: the number of cores.
    EXPECT_EQ(ModelSettings(VX_SOURCE_DIR "/speechcore/speechcore.ini").threads(), std::nullopt);
}

// A value set but not taken is said, with the default used instead; one taken, or none
// set, says nothing.
TEST(ModelSettings, ValuesThatAreNotTakenAreSaid)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("speechcore.ini");
    write(path, "[General]\nThreads=0\n[de-DE]\nExpectedTextWeight=1.5\nExpectedTextDiscount=abc\n"
                "ExpectedTextRejoin=1\nExpectedTextNearShare=0\nExpectedTextNearWords=2.5\n"
                "[en-US]\nExpectedTextWeight=0.25\n");
    const ModelSettings settings(path);
    const QStringList german = settings.settingProblems("de-DE");
    ASSERT_EQ(german.size(), 4) << german.join('\n').toStdString();
    EXPECT_EQ(german[0],
              path + ": [de-DE] ExpectedTextWeight=1.5 is no number above 0 and below 1; 0.3 is used");
    EXPECT_EQ(german[1],
              path + ": [de-DE] ExpectedTextDiscount=abc is no number above 0 and below 1; 0.1 is used");
    EXPECT_EQ(german[2],
              path + ": [de-DE] ExpectedTextNearWords=2.5 is no number from 1 to 1000, whole; 20 is used");
    EXPECT_TRUE(german[3].startsWith(path + ": [General] Threads=0 is no whole number from 1 to 64; "));
    EXPECT_EQ(settings.settingProblems("en-US").size(), 1) << "only Threads";
    write(path, "[en-US]\nExpectedTextWeight=0.25\n");
    EXPECT_TRUE(ModelSettings(path).settingProblems("en-US").isEmpty());
    EXPECT_TRUE(ModelSettings(dir.filePath("none.ini")).settingProblems("en-US").isEmpty());
}
