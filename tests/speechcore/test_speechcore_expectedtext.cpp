// The real speech core listening for an expected text, on LibriVox recordings (encoded
// to MP3 here, as answers arrive): a perfect reading compares equal to its text in the
// book's own spelling, while a word the reader did not say, a sentence they skipped and
// a passage they did not read are still found missing. The scores are the project's own
// comparison of the reference with the core's final sentences.

#include "comparetranscripts.h"
#include "corerun.h"
#include "testfiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx::test;

namespace {

const QString librivox =
    QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");

// The book's sentences as a teacher would type them, and the recordings of them.
const char* const dashwood =
    "And Mr. John Dashwood had then leisure to consider how much there might be prudently "
    "in his power to do for them.";
const char* const youngMan = "He was not an ill-disposed young man.";

class ExpectedTextCore : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        for (const char* id : {"0870", "0880", "0890"})
            ASSERT_EQ(QProcess::execute("lame", {"--quiet", "-b", "64", librivox + id + ".wav",
                                                 folder->filePath(QString(id) + ".mp3")}),
                      0);
    }
    static void TearDownTestSuite() { delete folder; }

    // The final sentences the core sends for the recording heard against the text.
    static QStringList heard(const char* recording, const QString& expected)
    {
        const QString path = folder->filePath(QStringLiteral("expected-%1.txt").arg(++files));
        EXPECT_TRUE(writeBytes(path, expected.toUtf8()));
        const CoreRun run =
            transcribe(folder->filePath(QString(recording) + ".mp3"), "en-US", core, {"/expect:" + path});
        EXPECT_EQ(run.status, 0) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
        const std::vector<QString> sentences = finals(run.datagrams);
        return QStringList(sentences.begin(), sentences.end());
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline int files = 0;
};

} // namespace

TEST_F(ExpectedTextCore, PerfectReadingsCompareEqualInTheTextsSpelling)
{
    for (const auto& [recording, text] : {std::pair{"0870", dashwood}, std::pair{"0880", youngMan}}) {
        const QStringList answer = heard(recording, text);
        const vx::ScoreResult result = vx::comparetranscripts({text}, answer, true);
        EXPECT_GE(result.score, 95) << answer.join('\n').toStdString()
                                    << "\nmissing:" << result.missingText.toStdString();
        EXPECT_GE(result.fluency, 95) << answer.join('\n').toStdString();
    }
    const QString both = heard("0870", dashwood).join(' ');
    EXPECT_TRUE(both.contains("Mr. John Dashwood")) << both.toStdString();
}

// "It must not turn wrong answers into right ones": what the reader did not say stays
// missing, in a reference edited against the recording.
TEST_F(ExpectedTextCore, WhatWasNotSaidIsStillMissing)
{
    const struct
    {
        const char* recording;
        QString reference;
        QStringList missing; // every one of these reference words must come out missing
    } cases[] = {
        {"0880", "He was not an ill-disposed old man.", {"old"}},
        {"0890", "Unless to be rather cold-hearted and rather foolish is to be ill-disposed.", {"foolish"}},
        {"0870", QString(dashwood).replace("consider", "remember"), {"remember"}},
        // A sentence the reader skipped.
        {"0880",
         QString(youngMan) + "\nShe was sorry to leave her home.",
         {"She", "was", "sorry", "to", "leave", "her", "home"}},
    };
    for (const auto& c : cases) {
        const QStringList answer = heard(c.recording, c.reference);
        const vx::ScoreResult result = vx::comparetranscripts(c.reference.split('\n'), answer, true);
        const QStringList missing = result.missingText.split(' ', Qt::SkipEmptyParts);
        for (const QString& word : c.missing)
            EXPECT_TRUE(missing.contains(word)) << word.toStdString() << " in " << c.reference.toStdString()
                                                << "\nheard: " << answer.join('\n').toStdString();
        EXPECT_LE(missing.size(), c.missing.size() + 1)
            << "the rest was read: " << result.missingText.toStdString();
    }

    // A passage that was not read scores as low as without the expected text.
    const QString passage =
        QStringLiteral("My school has a big library with many books, and I read there every day.");
    const QStringList answer = heard("0880", passage);
    EXPECT_LE(vx::comparetranscripts({passage}, answer, true).score, 20) << answer.join('\n').toStdString();
}
