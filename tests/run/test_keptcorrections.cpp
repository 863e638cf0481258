// A teacher's corrections kept with an answer recording: read back only for the same
// transcript, language and reference text; dropped (and said) once the transcript has
// changed; never written over a file someone else placed under their name.

#include "keptcorrections.h"
#include "outputrecord.h"
#include "recordingfiles.h"
#include "recordingoutputs.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;
using vx::test::readBytes;
using vx::test::writeBytes;

namespace {

const QStringList reference = {QStringLiteral("Every weekend I go there with my friends.")};
const QStringList answer = {QStringLiteral("every weekend I go there with my brother")};
const Corrections friends = {{7, QStringLiteral("friends"), true}};

class KeptCorrectionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        recording = dir.filePath(QStringLiteral("anna.mp3"));
        writeBytes(recording, "sound");
    }
    void TearDown() override { qunsetenv("XDG_CACHE_HOME"); }

    QTemporaryDir dir, cache;
    QString recording;
};

} // namespace

TEST_F(KeptCorrectionsTest, StandOnlyForTheTranscriptLanguageAndReferenceTheyWereMadeOn)
{
    EXPECT_EQ(lookUpCorrections(recording, "en-US", reference, answer).corrections, Corrections());
    const SavedCorrections saved = saveCorrections(recording, "en-US", reference, answer, friends);
    EXPECT_TRUE(saved.saved);
    EXPECT_TRUE(saved.displaced.isEmpty());
    const QString beside = cachedCorrectionsPath(recording);
    EXPECT_EQ(beside, dir.filePath(QStringLiteral("anna.corrections.tsv")));
    EXPECT_EQ(readBytes(beside), QByteArray("7\tfriends\tcorrect\n"));

    const KeptCorrections kept = lookUpCorrections(recording, "en-US", reference, answer);
    EXPECT_EQ(kept.corrections, friends);
    EXPECT_FALSE(kept.dropped);
    // Another reference text or language: none, and nothing is dropped.
    for (const auto& [language, lines] : {std::pair{QStringLiteral("de-DE"), reference},
                                          std::pair{QStringLiteral("en-US"), QStringList{"Another text."}}}) {
        const KeptCorrections other = lookUpCorrections(recording, language, lines, answer);
        EXPECT_TRUE(other.corrections.isEmpty());
        EXPECT_FALSE(other.dropped);
    }
    // A file edited by hand is no longer Voxmira's: it does not stand.
    writeBytes(beside, "7\tfriends\twrong\n");
    EXPECT_TRUE(lookUpCorrections(recording, "en-US", reference, answer).corrections.isEmpty());
}

TEST_F(KeptCorrectionsTest, AChangedTranscriptDropsThemOnceAndNoneRemovesThem)
{
    ASSERT_TRUE(saveCorrections(recording, "en-US", reference, answer, friends).saved);
    const QStringList again = {QStringLiteral("every weekend I go there with my friend")};
    const KeptCorrections changed = lookUpCorrections(recording, "en-US", reference, again);
    EXPECT_TRUE(changed.dropped);
    EXPECT_TRUE(changed.corrections.isEmpty());
    EXPECT_FALSE(QFile::exists(cachedCorrectionsPath(recording)));
    EXPECT_FALSE(QFile::exists(outputRecordPath(cachedCorrectionsPath(recording))));
    EXPECT_FALSE(lookUpCorrections(recording, "en-US", reference, answer).dropped);
    EXPECT_EQ(droppedCorrectionsNote(QStringLiteral("anna.mp3")),
              QStringLiteral("答卷“anna.mp3”已重新识别，识别结果有变，教师先前的核对已作废"));

    ASSERT_TRUE(saveCorrections(recording, "en-US", reference, answer, friends).saved);
    EXPECT_TRUE(saveCorrections(recording, "en-US", reference, answer, {}).saved);
    EXPECT_FALSE(QFile::exists(cachedCorrectionsPath(recording)));
    EXPECT_TRUE(lookUpCorrections(recording, "en-US", reference, answer).corrections.isEmpty());
}

TEST_F(KeptCorrectionsTest, AFileOfSomeoneElsesUnderTheNameIsLeftAlone)
{
    const QString beside = cachedCorrectionsPath(recording);
    writeBytes(beside, "a teacher's notes");
    const SavedCorrections saved = saveCorrections(recording, "en-US", reference, answer, friends);
    EXPECT_TRUE(saved.saved);
    EXPECT_EQ(saved.displaced, QStringList{beside});
    EXPECT_EQ(readBytes(beside), QByteArray("a teacher's notes"));
    EXPECT_EQ(lookUpCorrections(recording, "en-US", reference, answer).corrections, friends);
}
