// Where a recording's WAV copy and transcript go, which cached transcript stands for
// it, and the records that tell Voxmira's own files from the files of others.

#include "outputrecord.h"
#include "recordingoutputs.h"
#include "testfiles.h"
#include "textfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

using namespace vx;
using vx::test::readBytes;
using vx::test::writeBytes;

namespace {

class RecordingOutputsTest : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path())); }
    void TearDown() override { qunsetenv("XDG_CACHE_HOME"); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // The recording `name` (made when missing).
    QString recording(const QString& name) const
    {
        if (!QFile::exists(path(name))) writeBytes(path(name), "sound of " + name.toUtf8());
        return path(name);
    }

    // What a transcription of `recording` writes as its transcript.
    OutputPlace transcribe(const QString& name, const QByteArray& text, const Recognition& recognition)
    {
        const RecordingOutputs outputs(recording(name));
        const OutputPlace place = outputs.placeTranscript();
        EXPECT_TRUE(writeBytes(place.path, text));
        EXPECT_TRUE(outputs.recordTranscript(place, recognition));
        return place;
    }

    QTemporaryDir dir;
    QTemporaryDir cache;
};

const Recognition plain{"en-US", {}};
const Recognition lesson1{"en-US", QByteArray(64, 'a')};
const Recognition lesson2{"en-US", QByteArray(64, 'b')};

} // namespace

TEST_F(RecordingOutputsTest, NamesBesideTheRecordingAreTakenOnlyWhenFreeOrVoxmirasOwn)
{
    const QString privateTxt = RecordingOutputs(path("anna.mp3")).privateFolder() + "anna.txt";
    const struct
    {
        const char* what;
        std::function<void()> arrange;
        bool beside;
    } cases[] = {
        {"free", [] {}, true},
        {"Voxmira's own for anna.mp3", [&] { transcribe("anna.mp3", "earlier", plain); }, true},
        {"own, made against another text", [&] { transcribe("anna.mp3", "earlier", lesson2); }, true},
        {"a teacher's file", [&] { writeBytes(path("anna.txt"), "teacher"); }, false},
        {"own, edited since",
         [&] {
             transcribe("anna.mp3", "earlier", plain);
             writeBytes(path("anna.txt"), "teacher");
         },
         false},
        {"own for anna.wav", [&] { transcribe("anna.wav", "teacher", plain); }, false},
        {"a folder", [&] { QDir(dir.path()).mkdir("anna.txt"); }, false},
        {"a dangling link", [&] { QFile::link(path("gone"), path("anna.txt")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        recording("anna.mp3");
        c.arrange();
        const bool existed = QFileInfo(path("anna.txt")).exists() || QFileInfo(path("anna.txt")).isSymLink();
        const bool link = QFileInfo(path("anna.txt")).isSymLink();
        const QByteArray bytes = readBytes(path("anna.txt"));

        const OutputPlace place = RecordingOutputs(path("anna.mp3")).placeTranscript();
        EXPECT_EQ(place.path, c.beside ? path("anna.txt") : privateTxt);
        EXPECT_EQ(place.displaced, c.beside ? QString() : path("anna.txt"));
        EXPECT_EQ(place.claimed, c.beside && !existed);
        if (!c.beside) {
            EXPECT_EQ(readBytes(path("anna.txt")), bytes) << "left as it was";
            EXPECT_EQ(QFileInfo(path("anna.txt")).isSymLink(), link);
            EXPECT_TRUE(QFileInfo(QFileInfo(privateTxt).path()).isDir());
            EXPECT_EQ(QFile::permissions(QFileInfo(privateTxt).path()) & 0x0077, 0) << "the user's alone";
        }
    }
}

TEST_F(RecordingOutputsTest, CachedTranscriptStandsOnlyForWhatItWasRecognisedAgainst)
{
    const RecordingOutputs anna(recording("anna.mp3"));
    transcribe("anna.mp3", "made against lesson 1", lesson1);
    EXPECT_EQ(anna.usableTranscripts(lesson1), QStringList{path("anna.txt")});
    for (const Recognition& other : {lesson2, plain, Recognition{"de-DE", lesson1.expected}})
        EXPECT_TRUE(anna.usableTranscripts(other).isEmpty()) << other.language.toStdString();
    // Nor does it stand for another recording that shares its name, in any recognition.
    for (const Recognition& any : {lesson1, plain})
        EXPECT_TRUE(RecordingOutputs(path("anna.wav")).usableTranscripts(any).isEmpty());
    const std::optional<OutputRecord> record = readOutputRecord(path("anna.txt"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->recording, "anna.mp3");
    EXPECT_EQ(record->expected, lesson1.expected);
    EXPECT_EQ(record->language, "en-US");

    // A cache without a record (a teacher's, an older version's) counts as made without
    // an expected text, in any language; a transcript made against lesson 2 goes to the
    // private place and stands for lesson 2 from there.
    writeBytes(path("ben.txt"), "older cache");
    const RecordingOutputs ben(recording("ben.wav"));
    EXPECT_EQ(ben.usableTranscripts(plain), QStringList{path("ben.txt")});
    EXPECT_EQ(ben.usableTranscripts({"zh-CN", {}}), QStringList{path("ben.txt")});
    EXPECT_TRUE(ben.usableTranscripts(lesson1).isEmpty());
    const OutputPlace kept = transcribe("ben.wav", "made against lesson 2", lesson2);
    EXPECT_EQ(kept.displaced, path("ben.txt"));
    EXPECT_EQ(ben.usableTranscripts(lesson2), QStringList{kept.path});
    EXPECT_EQ(readBytes(path("ben.txt")), "older cache");
    EXPECT_EQ(displacedOutputsNote({kept.displaced}), "保留了录音旁原有的文件 " + path("ben.txt") +
                                                          "；Voxmira 的识别结果和 WAV 副本存放在 " +
                                                          cache.path() + "/voxmira/");
}

// A WAV copy is known by its size and time (it is too large to read through each time);
// a name claimed for a conversion that failed is given back.
TEST_F(RecordingOutputsTest, WavCopyIsVoxmirasWhileUntouchedAndAFailedOneLeavesNothing)
{
    const RecordingOutputs outputs(recording("clara.mp3"));
    const OutputPlace failed = outputs.placeWavCopy();
    ASSERT_EQ(failed.path, path("clara.wav"));
    ASSERT_TRUE(failed.claimed && QFileInfo(failed.path).size() == 0);
    RecordingOutputs::release(failed);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"clara.mp3"});

    const OutputPlace copy = outputs.placeWavCopy();
    ASSERT_TRUE(writeBytes(copy.path, "RIFF converted"));
    ASSERT_TRUE(outputs.recordWavCopy(copy));
    EXPECT_EQ(outputs.placeWavCopy().path, path("clara.wav"));
    EXPECT_EQ(RecordingOutputs(recording("clara.MP3")).placeWavCopy().displaced, path("clara.wav"));

    // Replaced since by a recording of the same size: someone else's.
    ASSERT_TRUE(writeBytes(copy.path, "RIFF recording"));
    QFile file(copy.path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(outputs.placeWavCopy().displaced, path("clara.wav"));
    EXPECT_EQ(readBytes(path("clara.wav")), "RIFF recording");
}

// Recordings whose outputs share one name, transcribed at once (threads here, Slurm
// tasks on other machines in a shared folder): one takes the name, the others the
// private place, and each finds its own transcript again.
TEST_F(RecordingOutputsTest, TranscriptionsAtOnceNeverShareAFile)
{
    const QStringList recordings = {"anna.mp3", "anna.MP3", "anna.Mp3", "anna.wav", "anna.WAV", "anna.mP3"};
    for (const QString& name : recordings)
        recording(name);
    std::vector<std::thread> tasks;
    for (const QString& recording : recordings)
        tasks.emplace_back([&, recording] {
            const RecordingOutputs outputs(path(recording));
            const OutputPlace place = outputs.placeTranscript();
            writeTextFile(place.path, {recording}, TextEncoding::Utf8);
            outputs.recordTranscript(place, lesson1);
        });
    for (std::thread& task : tasks)
        task.join();
    int beside = 0;
    for (const QString& recording : recordings) {
        const QStringList usable = RecordingOutputs(path(recording)).usableTranscripts(lesson1);
        ASSERT_EQ(usable.size(), 1) << recording.toStdString();
        beside += usable.front() == path("anna.txt");
        EXPECT_EQ(readBytes(usable.front()), recording.toUtf8() + "\r\n");
    }
    EXPECT_EQ(beside, 1);
}
