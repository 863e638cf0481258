// vxscore's transcription of one recording and the word record of its core: asked for
// with " /words:", read from the core's file, kept with the transcript and read back
// from the cache; a core that writes none, or nonsense, or is ended at its limit,
// gives a transcript without times and no failure. Stand-in cores (tests/run).

#include "outputrecord.h"
#include "programwait.h"
#include "recordingtranscriber.h"
#include "standincore.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;
using vx::test::writeBytes;

namespace {

// A program folder with `core` under the speech core's name, and a class folder.
class RecordingTranscriberTest : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path())); }
    void TearDown() override
    {
        qunsetenv("XDG_CACHE_HOME");
        qunsetenv("VX_ECHO_WORDS");
    }

    TranscriptionRequest request(const QString& core, const QString& name = "anna.wav")
    {
        const QString folder = program.path() + '/';
        QFile::remove(folder + "nimbrelspeechcore.exe");
        EXPECT_TRUE(QFile::link(core, folder + "nimbrelspeechcore.exe"));
        const QString recording = classFolder.filePath(name);
        if (!QFile::exists(recording)) writeBytes(recording, "RIFF, not heard by the stand-in");
        TranscriptionRequest r;
        r.recording = recording;
        r.language = *runLanguage(1);
        r.programFolder = folder;
        return r;
    }

    QList<vx::test::CoreCall> calls() const
    {
        return vx::test::coreCalls(program.filePath("nimbrelspeechcore.exe"));
    }

    QTemporaryDir program;
    QTemporaryDir classFolder;
    QTemporaryDir cache;
};

// What the stand-in core writes for a recording heard without an expected text.
WordTimes echoedWords(const QString& wav)
{
    return {{1, "plain", 0, 500, 0.9},
            {1, "recognition", 1000, 1500, 0.9},
            {2, "heard", 2000, 2500, 0.9},
            {2, wav, 3000, 3500, 0.9}};
}

} // namespace

TEST_F(RecordingTranscriberTest, CoresWordRecordIsKeptWithTheTranscriptAndReadBackFromTheCache)
{
    const struct
    {
        const char* what;
        const char* echoWords; // VX_ECHO_WORDS
        bool asked;            // TranscriptionRequest::wordTimes
        bool times;
    } cases[] = {
        {"a record", "", true, true},
        {"no record", "none", true, false},
        {"a file that is no record", "garbage", true, false},
        {"a core without the switch", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(classFolder.path()).removeRecursively();
        QDir().mkpath(classFolder.path());
        QFile::remove(program.filePath("nimbrelspeechcore.exe.calls"));
        qputenv("VX_ECHO_WORDS", c.echoWords);
        TranscriptionRequest asked = request(VX_ECHO_CORE);
        asked.wordTimes = c.asked;

        const TranscriptionResult made = transcribeRecording(asked);
        EXPECT_EQ(made.failure, QString());
        EXPECT_EQ(made.warning, QString());
        EXPECT_FALSE(made.fromCache);
        EXPECT_EQ(made.lines, (QStringList{"plain recognition", "heard " + asked.recording, ""}));
        const std::optional<WordTimes> expected =
            c.times ? std::optional(echoedWords(asked.recording)) : std::nullopt;
        EXPECT_EQ(made.words, expected);

        const QList<vx::test::CoreCall> started = calls();
        ASSERT_EQ(started.size(), 1);
        const QString words = started[0].value("/words:");
        EXPECT_EQ(words.isEmpty(), !c.asked);
        EXPECT_EQ(started[0].arguments.size(), c.asked ? 7 : 6)
            << started[0].arguments.join(' ').toStdString();
        if (c.asked) {
            EXPECT_EQ(started[0].arguments[6], "/words:" + words) << "after the other switches";
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(words).path())) << "removed with the transcription";
        }
        EXPECT_EQ(QFileInfo::exists(classFolder.filePath("anna.words.tsv")), c.times);

        // With the core gone, the cache alone gives the same transcript and times.
        TranscriptionRequest cached = asked;
        cached.cacheOnly = true;
        QFile::remove(program.filePath("nimbrelspeechcore.exe"));
        const TranscriptionResult again = transcribeRecording(cached);
        EXPECT_EQ(again.failure, QString());
        EXPECT_TRUE(again.fromCache);
        EXPECT_EQ(again.lines, made.lines);
        EXPECT_EQ(again.words, expected);
    }
}

// Against an expected text the record is kept for it; heard against another text, or
// with its transcript edited, the recording's cache gives no times.
TEST_F(RecordingTranscriberTest, KeptTimesStandOnlyForTheirExpectedTextAndTranscript)
{
    TranscriptionRequest lesson = request(VX_ECHO_CORE);
    lesson.expected = ExpectedLines({"he was not an ill disposed young man"});
    const TranscriptionResult made = transcribeRecording(lesson);
    ASSERT_EQ(made.failure, QString());
    ASSERT_TRUE(made.words);
    EXPECT_EQ(made.words->front().word, "he");
    EXPECT_EQ(readOutputRecord(classFolder.filePath("anna.words.tsv"))->expected, lesson.expected.digest());

    TranscriptionRequest cached = lesson;
    cached.cacheOnly = true;
    EXPECT_EQ(transcribeRecording(cached).words, made.words);
    cached.expected = ExpectedLines({"he might even have been made amiable himself"});
    EXPECT_FALSE(transcribeRecording(cached).failure.isEmpty()) << "no transcript stands for another text";

    // A teacher's correction of the transcript keeps the transcript and loses the times.
    cached.expected = ExpectedLines();
    ASSERT_TRUE(writeBytes(classFolder.filePath("anna.txt"), "he was not an ill disposed old man\r\n"));
    const TranscriptionResult corrected = transcribeRecording(cached);
    EXPECT_EQ(corrected.failure, QString());
    EXPECT_EQ(corrected.lines, QStringList{"he was not an ill disposed old man"});
    EXPECT_EQ(corrected.words, std::nullopt);
}

// A core ended at its time limit leaves the lines that arrived, no times and no cache.
TEST_F(RecordingTranscriberTest, CoreEndedAtItsLimitGivesNoTimes)
{
    TranscriptionRequest hanging = request(VX_HANGING_CORE);
    hanging.limits.coreBase = std::chrono::milliseconds(1500);
    hanging.limits.corePerAudioSecond = 0;
    const TranscriptionResult cut = transcribeRecording(hanging);
    EXPECT_TRUE(cut.timedOut);
    EXPECT_EQ(cut.failure, QString());
    EXPECT_EQ(cut.lines.value(0), "he was not an ill disposed young man");
    EXPECT_EQ(cut.words, std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(classFolder.filePath("anna.txt")));
    EXPECT_FALSE(QFileInfo::exists(classFolder.filePath("anna.words.tsv")));
}

// The real core on two LibriVox sentences joined by a pause: every word of the
// transcript has its time, in order, within the recording, spelt as its sentence; with
// no core at all the cache alone gives the same times again.
TEST_F(RecordingTranscriberTest, RealCoresTimesSurviveTheCache)
{
    const QString librivox =
        QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");
    const QString recording = classFolder.filePath("pupil.wav");
    ASSERT_EQ(
        QProcess::execute("sh", {"-c", QStringLiteral("sox '%1' -p pad 0 1.5 | sox - '%2' '%3'")
                                           .arg(librivox + "0880.wav", librivox + "0930.wav", recording)}),
        0);
    const qint64 lengthMs = qint64(soundFileSeconds(recording) * 1000);
    ASSERT_GT(lengthMs, 7000);
    TranscriptionRequest real;
    real.recording = recording;
    real.language = *runLanguage(1);
    real.programFolder = QStringLiteral(VX_PROGRAM_DIR "/");
    const TranscriptionResult made = transcribeRecording(real);
    ASSERT_EQ(made.failure, QString());
    ASSERT_TRUE(made.words) << made.lines.join('|').toStdString();

    QStringList sentences;
    for (const QString& line : made.lines)
        if (!line.trimmed().isEmpty()) sentences << line;
    ASSERT_FALSE(sentences.isEmpty());
    QList<QStringList> spelt(sentences.size());
    qint64 last = 0;
    for (const WordTime& word : *made.words) {
        ASSERT_GE(word.sentence, 1);
        ASSERT_LE(word.sentence, sentences.size());
        spelt[word.sentence - 1] << word.word;
        EXPECT_GE(word.startMs, last) << word.word.toStdString();
        EXPECT_LE(word.endMs, lengthMs) << word.word.toStdString();
        last = word.startMs;
    }
    for (qsizetype s = 0; s < sentences.size(); ++s)
        EXPECT_EQ(spelt[s].join(' '), sentences[s].simplified());

    TranscriptionRequest noCore = real;
    noCore.programFolder = program.path() + '/'; // holds nothing
    const TranscriptionResult again = transcribeRecording(noCore);
    EXPECT_EQ(again.failure, QString());
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.lines, made.lines);
    EXPECT_EQ(again.words, made.words);
}
