// Whether the speech core can recognise a run's language, asked as the core will find
// out: from the settings beside the core's real file, a link followed.

#include "recognitionmodel.h"
#include "speechmodels.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

TEST(RecognitionModel, TheCoresOwnSettingsSayWhichLanguagesItHears)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("installed") && QDir(dir.path()).mkpath("program"));
    const QString installed = dir.filePath("installed/");
    const QString program = dir.filePath("program/");
    ASSERT_TRUE(writeText(installed + "nimbrelspeechcore.exe", {}));
    ASSERT_TRUE(QFile::link(installed + "nimbrelspeechcore.exe", program + "nimbrelspeechcore.exe"));
    // Chinese served by Debian's English files (only that they are there counts here);
    // German named, but its files are missing.
    const ModelPaths debian = debianEnglishModel();
    ASSERT_TRUE(writeText(installed + "speechcore.ini",
                          "[zh-CN]\nAcousticModel=" + debian.acousticModel.toUtf8() + "\nLanguageModel=" +
                              debian.languageModel.toUtf8() + "\nDictionary=" + debian.dictionary.toUtf8() +
                              "\n[de-DE]\nAcousticModel=de\nLanguageModel=de.lm\nDictionary=de.dic\n"));
    ASSERT_EQ(coreModelSettingsPath(program, "nimbrelspeechcore.exe"), installed + "speechcore.ini");

    const struct
    {
        int language;
        bool missing;
    } cases[] = {{0, false}, {1, false}, {2, true}};
    for (const auto& c : cases) {
        const RunLanguage language = *runLanguage(c.language);
        const QString text = missingModelText(program, "nimbrelspeechcore.exe", language);
        EXPECT_EQ(!text.isEmpty(), c.missing) << language.code.toStdString() << ": " << text.toStdString();
        if (c.missing) {
            EXPECT_TRUE(text.contains(language.code) && text.contains("speechcore.ini"));
        }
    }
    EXPECT_TRUE(speechModelProblem(installed + "speechcore.ini", "de-DE").contains("does not exist"));

    // A core that is not there: the settings beside where it should be, none there.
    EXPECT_EQ(coreModelSettingsPath(program, "other.exe"), program + "speechcore.ini");
    EXPECT_FALSE(missingModelText(program, "other.exe", *runLanguage(0)).isEmpty());
}
