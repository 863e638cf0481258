// The real speech core listening for an expected text, on real speech encoded to MP3
// here, as answers arrive (LibriVox recordings, the card names of pocketsphinx-testdata,
// its "go forward" speaker, a channel name alsa-utils speaks): a perfect reading compares
// equal to its text in the book's own spelling, while a word the reader did not say, a
// word a sound away from what they said, a sentence they skipped and a passage they did
// not read are still found missing or doubtful. The scores are the project's own
// comparison of the reference with the core's final sentences.

#include "comparetranscripts.h"
#include "corerun.h"
#include "testfiles.h"
#include "transcriptalignment.h"
#include "wordtimes.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace vx::test;

namespace {

const QString testData = QStringLiteral("/usr/share/pocketsphinx/test/data/");
const QString librivox = testData + "librivox/sense_and_sensibility_01_austen_64kb-";

// The recordings by name, as sound files of the test data or of alsa-utils.
const std::pair<const char*, QString> sources[] = {
    {"0870", librivox + "0870.wav"},
    {"0880", librivox + "0880.wav"},
    {"0890", librivox + "0890.wav"},
    {"0920", librivox + "0920.wav"},
    {"ten-of-clubs", testData + "cards/001.wav"},
    {"front-left", "/usr/share/sounds/alsa/Front_Left.wav"},
    {"goforward", testData + "goforward.raw"},
};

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
        for (const auto& [name, source] : sources) {
            // At 16 kHz first: the channel names are 48 kHz, "go forward" raw samples.
            const QString wav = folder->filePath(QString(name) + ".wav");
            const QStringList raw = {"-t", "raw", "-r", "16000", "-e", "signed", "-b", "16", "-c", "1"};
            ASSERT_EQ(QProcess::execute("sox", QStringList{"-D"} +
                                                   (source.endsWith(".raw") ? raw : QStringList()) +
                                                   QStringList{source, "-r", "16000", "-c", "1", wav}),
                      0);
            ASSERT_EQ(QProcess::execute(
                          "lame", {"--quiet", "-b", "64", wav, folder->filePath(QString(name) + ".mp3")}),
                      0);
            // lame's own rate for 16 kHz speech, which keeps nothing above 5.5 kHz.
            ASSERT_EQ(QProcess::execute(
                          "lame", {"--quiet", "-b", "24", wav, folder->filePath(QString(name) + "-24.mp3")}),
                      0);
        }
    }
    static void TearDownTestSuite() { delete folder; }

    // The final sentences the core sends for the recording heard against the text, and
    // its word record if asked for.
    static QStringList heard(const char* recording, const QString& expected, vx::WordTimes* words = nullptr)
    {
        const QString path = folder->filePath(QStringLiteral("expected-%1.txt").arg(++files));
        const QString record = folder->filePath(QStringLiteral("words-%1.tsv").arg(files));
        EXPECT_TRUE(writeBytes(path, expected.toUtf8()));
        QStringList switches = {"/expect:" + path};
        if (words) switches << "/words:" + record;
        const CoreRun run =
            transcribe(folder->filePath(QString(recording) + ".mp3"), "en-US", core, switches);
        EXPECT_EQ(run.status, 0) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
        if (words) *words = vx::parseWordTimes(readBytes(record)).value_or(vx::WordTimes());
        const std::vector<QString> sentences = finals(run.datagrams);
        return QStringList(sentences.begin(), sentences.end());
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline int files = 0;
};

} // namespace

TEST_F(ExpectedTextCore, PerfectReadingsCompareEqualInTheTextsSpelling)
{
    // Other speakers: a perfect reading scores 100, whatever the core holds doubtful.
    for (const auto& [recording, text] :
         {std::pair{"ten-of-clubs", "Ten of clubs."}, std::pair{"front-left", "Front left"},
          std::pair{"goforward", "Go forward ten meters."}}) {
        const QStringList answer = heard(recording, text);
        EXPECT_EQ(vx::comparetranscripts({text}, answer, true).score, 100) << answer.join('\n').toStdString();
    }
    for (const auto& [recording, text] : {std::pair{"0870", dashwood}, std::pair{"0880", youngMan}}) {
        const QStringList answer = heard(recording, text);
        const vx::ScoreResult result = vx::comparetranscripts({text}, answer, true);
        EXPECT_GE(result.score, 95) << answer.join('\n').toStdString()
                                    << "\nmissing:" << result.missingText.toStdString();
        EXPECT_GE(result.fluency, 95) << answer.join('\n').toStdString();
    }
    // At lame's own rate for 16 kHz speech, whose recordings keep nothing above 5.5 kHz.
    for (const auto& [recording, text] :
         {std::pair{"0870-24", dashwood}, std::pair{"0880-24", youngMan},
          std::pair{"ten-of-clubs-24", "Ten of clubs."}, std::pair{"front-left-24", "Front left"},
          std::pair{"goforward-24", "Go forward ten meters."}}) {
        const QStringList answer = heard(recording, text);
        EXPECT_GE(vx::comparetranscripts({text}, answer, true).score, 95)
            << recording << ": " << answer.join('\n').toStdString();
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

// A word one sound away from what the reader said ("tower" for "power", "steel" for
// "still", "fronts" for "front") is not heard as read: it comes out as said, or as the
// text's word marked doubtful in the word record. Several speakers; the first word is
// what the recording says, the second what the text has instead.
TEST_F(ExpectedTextCore, NearMissesAreHeardOrDoubtful)
{
    const struct
    {
        const char* recording;
        const char* said;
        const char* text;
    } pairs[] = {
        {"0870", "power", "tower"},     {"0870", "John", "Joan"},
        {"0880", "man", "men"},         {"0880", "ill", "eel"},
        {"0890", "is", "as"},           {"0920", "still", "steel"},
        {"ten-of-clubs", "Ten", "Tin"}, {"front-left", "Front", "Fronts"},
        {"front-left", "left", "lift"}, {"goforward", "meters", "heaters"},
    };
    const std::map<QString, QString> texts = {
        {"0870", dashwood},
        {"0880", youngMan},
        {"0890", "Unless to be rather cold-hearted and rather selfish is to be ill-disposed."},
        {"0920",
         "Had he married a more amiable woman, he might have been made still more respectable than he was."},
        {"ten-of-clubs", "Ten of clubs."},
        {"front-left", "Front left"},
        {"goforward", "Go forward ten meters."},
    };
    for (const auto& p : pairs) {
        QString reference = texts.at(p.recording);
        reference.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(p.said)), p.text);
        SCOPED_TRACE(reference.toStdString());
        vx::WordTimes words;
        const QStringList answer = heard(p.recording, reference, &words);
        const vx::UnitAlignment alignment = vx::alignTranscripts({reference}, answer, true, words);
        bool found = false;
        for (const vx::AlignmentStep& step : alignment.steps) {
            if (step.reference < 0 || alignment.referenceUnits[step.reference] != p.text) continue;
            found = true;
            const bool doubtful = step.op == vx::AlignmentOp::Match && alignment.answerTimes[step.answer] &&
                                  alignment.answerTimes[step.answer]->doubtful;
            EXPECT_TRUE(step.op != vx::AlignmentOp::Match || doubtful)
                << p.text << " passed as read: " << answer.join('\n').toStdString();
        }
        EXPECT_TRUE(found);
    }
}
