// A transcript's word record kept with its cache and read back with it: where it goes,
// and that it stands only for the very transcript it was made with. A caller that gives
// up mid-wait.

#include "faketranscriptiondriver.h"
#include "outputrecord.h"
#include "processcontrol.h"
#include "recordingoutputs.h"
#include "runlanguage.h"
#include "testfiles.h"
#include "transcriptfile.h"
#include "transcriptionsteps.h"
#include "wordtimes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <functional>

using namespace vx;
using vx::test::readBytes;
using vx::test::writeBytes;

namespace {

const Recognition plain{"en-US", {}};
const Recognition lesson1{"en-US", QByteArray(64, 'a')};
const QStringList heard = {"he was not", "an ill disposed young man", ""};
const WordTimes said = {{1, "he", 620, 810, 0.982},    {1, "was", 810, 1000, 0.5},
                        {1, "not", 1000, 1230, 1},     {2, "an", 2400, 2510, 0.75},
                        {2, "ill", 2510, 2700, 0.125}, {2, "disposed", 2700, 3300, 0}};

class TranscriptionStepsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        writeBytes(recording, "sound");
    }
    void TearDown() override { qunsetenv("XDG_CACHE_HOME"); }

    QString path(const QString& name) const { return dir.filePath(name); }

    CacheLookup lookUp(const Recognition& recognition) const
    {
        TranscriptFile file;
        return lookUpCachedTranscript(outputs, recognition, file);
    }

    QTemporaryDir dir;
    QTemporaryDir cache;
    const QString recording = dir.filePath("anna.mp3");
    const RecordingOutputs outputs{recording};
};

} // namespace

// Beside the recording as "anna.words.tsv" when that name is free or holds Voxmira's
// own earlier record for it, else in the private place; what stands there is left.
TEST_F(TranscriptionStepsTest, WordRecordIsKeptWithTheTranscriptAndComesBackWithIt)
{
    const QString privateRecord = outputs.privateFolder() + "anna.words.tsv";
    const struct
    {
        const char* what;
        std::function<void()> arrange;
        bool beside;
    } cases[] = {
        {"free", [] {}, true},
        {"Voxmira's own earlier record",
         [&] {
             saveCachedTranscript(outputs, {"earlier"}, plain, nullptr, WordTimes{{1, "earlier", 0, 9, 1}});
         },
         true},
        {"a teacher's file", [&] { writeBytes(path("anna.words.tsv"), "1\tmine\t0\t1\t1\n"); }, false},
        {"Voxmira's record for anna.wav",
         [&] {
             writeBytes(path("anna.wav"), "other sound");
             saveCachedTranscript(RecordingOutputs(path("anna.wav")), {"other"}, plain, nullptr,
                                  WordTimes{{1, "other", 0, 9, 1}});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir.path()).removeRecursively();
        QDir(cache.path()).removeRecursively();
        QDir().mkpath(dir.path());
        writeBytes(recording, "sound");
        c.arrange();
        const QByteArray standing = readBytes(path("anna.words.tsv"));

        const SavedCache saved = saveCachedTranscript(outputs, heard, lesson1, nullptr, said);
        ASSERT_TRUE(saved.saved);
        const QString kept = c.beside ? path("anna.words.tsv") : privateRecord;
        EXPECT_EQ(readBytes(kept), formatWordTimes(said));
        EXPECT_EQ(saved.displaced.contains(path("anna.words.tsv")), !c.beside);
        if (!c.beside) {
            EXPECT_EQ(readBytes(path("anna.words.tsv")), standing) << "left as it was";
        }
        const std::optional<OutputRecord> record = readOutputRecord(kept);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->recording, "anna.mp3");
        EXPECT_EQ(record->language, "en-US");
        EXPECT_EQ(record->expected, lesson1.expected);
        EXPECT_EQ(record->transcript, transcriptDigest(heard));

        const CacheLookup found = lookUp(lesson1);
        ASSERT_TRUE(found.hasText);
        EXPECT_EQ(*found.lines, heard);
        EXPECT_EQ(found.words, said);
    }

    // A transcript that goes to the private place keeps its times as well.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    writeBytes(recording, "sound");
    writeBytes(path("anna.txt"), "a teacher's text\r\n");
    ASSERT_TRUE(saveCachedTranscript(outputs, heard, lesson1, nullptr, said).saved);
    EXPECT_EQ(lookUp(lesson1).words, said);
    EXPECT_EQ(readBytes(path("anna.txt")), "a teacher's text\r\n");
}

// The times stand only with the transcript, language and expected text they were made
// with; otherwise there are none, and never wrong ones. A cache without a word record
// (all those written before records were kept) is used as it was, without times.
TEST_F(TranscriptionStepsTest, TimesStandOnlyForTheVeryTranscriptTheyWereMadeWith)
{
    const struct
    {
        const char* what;
        std::function<void()> arrange;
        Recognition asked;
        bool hasText;
    } cases[] = {
        {"a cache made before word records", [&] { saveCachedTranscript(outputs, heard, lesson1, nullptr); },
         lesson1, true},
        {"a teacher's transcript", [&] { writeBytes(path("anna.txt"), "he was not\r\n"); }, plain, true},
        {"the transcript edited since",
         [&] {
             saveCachedTranscript(outputs, heard, plain, nullptr, said);
             writeBytes(path("anna.txt"), "he was not\r\nan ill disposed old man\r\n");
         },
         plain, true},
        {"the transcript made again without times",
         [&] {
             saveCachedTranscript(outputs, heard, lesson1, nullptr, said);
             saveCachedTranscript(outputs, {"he was not ill"}, lesson1, nullptr);
         },
         lesson1, true},
        {"the word record edited since",
         [&] {
             saveCachedTranscript(outputs, heard, lesson1, nullptr, said);
             writeBytes(path("anna.words.tsv"), "1\the\t0\t10\t1\n");
         },
         lesson1, true},
        {"the word record gone",
         [&] {
             saveCachedTranscript(outputs, heard, lesson1, nullptr, said);
             QFile::remove(path("anna.words.tsv"));
         },
         lesson1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir.path()).removeRecursively();
        QDir(cache.path()).removeRecursively();
        QDir().mkpath(dir.path());
        writeBytes(recording, "sound");
        c.arrange();
        const CacheLookup found = lookUp(c.asked);
        EXPECT_EQ(found.hasText, c.hasText);
        EXPECT_TRUE(found.problems.isEmpty());
        EXPECT_EQ(found.words, std::nullopt);
    }

    // Kept for one recognition, the times are not those of another, nor of the same
    // recording's transcript in another language or against another text.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    writeBytes(recording, "sound");
    ASSERT_TRUE(saveCachedTranscript(outputs, heard, lesson1, nullptr, said).saved);
    EXPECT_EQ(lookUpCachedWordTimes(outputs, lesson1, heard), said);
    for (const Recognition& other : {plain, Recognition{"de-DE", lesson1.expected}})
        EXPECT_EQ(lookUpCachedWordTimes(outputs, other, heard), std::nullopt) << other.language.toStdString();
    EXPECT_EQ(lookUpCachedWordTimes(outputs, lesson1, {"he was not", "an ill disposed young man"}),
              std::nullopt)
        << "one line fewer is another transcript";
}

// A word record that no place takes leaves the transcript saved, without times.
TEST_F(TranscriptionStepsTest, WordRecordThatCannotBeKeptLeavesTheTranscriptWithoutTimes)
{
    QDir(dir.path()).mkdir("anna.words.tsv"); // a folder beside, and no private place
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path("anna.mp3") + "/cache"));
    const SavedCache saved = saveCachedTranscript(outputs, heard, lesson1, nullptr, said);
    EXPECT_TRUE(saved.saved);
    EXPECT_EQ(saved.displaced, QStringList{path("anna.words.tsv")});
    const CacheLookup found = lookUp(lesson1);
    EXPECT_TRUE(found.hasText);
    EXPECT_EQ(found.words, std::nullopt);
    EXPECT_TRUE(QFileInfo(path("anna.words.tsv")).isDir());
}

// A caller that gives up while the core runs (the window closing mid-run) has the step
// end the core it started, by its process, at the next pass of the wait; the step fails
// as abandoned, with nothing to report, and the wait it began has ended.
TEST_F(TranscriptionStepsTest, ACallerThatGivesUpEndsTheCoreTheStepStarted)
{
    QUdpSocket results; // the sentence the core sends first goes here
    ASSERT_TRUE(results.bind(QHostAddress::LocalHost, 0));
    const QString wav = path("anna.wav"); // unique to this test: it names the core's process
    writeBytes(wav, "RIFF");
    const FileTranscription job{.wavPath = wav, .languageCode = "en-US", .port = results.localPort()};
    const ArgumentsFilter thisCore = [&](const QStringList& arguments) {
        return arguments.contains("/filename:" + wav);
    };
    test::FakeTranscriptionDriver driver;
    driver.giveUpAfter = 5;
    bool seenRunning = false;
    driver.eachPass = [&] {
        seenRunning = seenRunning || !findProcesses("nimbrelspeechcore.exe", thisCore).empty();
    };
    QElapsedTimer waited;
    waited.start();
    const CoreRun core =
        runCore(QFileInfo(VX_HANGING_CORE).path() + '/', "nimbrelspeechcore.exe", {}, job, false, recording,
                *runLanguage(1), TranscriptionLimits{}, driver, "识别答卷");
    EXPECT_LT(waited.elapsed(), 10000); // far within the core's limit
    EXPECT_TRUE(core.failure.abandoned);
    EXPECT_TRUE(core.failure.text.isEmpty());
    EXPECT_FALSE(core.timedOut);
    EXPECT_EQ(driver.waits, QStringList{"识别答卷"});
    EXPECT_FALSE(driver.waiting);
    EXPECT_GE(driver.passes, 5);
    EXPECT_TRUE(seenRunning);
    EXPECT_TRUE(findProcesses("nimbrelspeechcore.exe", thisCore).empty());
}
