// A class's transcription handed over file by file, and its stop: no further
// recording begun, the cores under way ended by their processes, nothing kept of
// them, the files done kept. Stand-in cores (tests/run); in PID and network namespaces
// of its own, where every process of the core's name is one of the test's.

#include "classtranscripts.h"

#include "processcontrol.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vx;
using vx::test::writeBytes;

namespace {

const QString coreName = QStringLiteral("nimbrelspeechcore.exe");

class ClassTranscriptionTest : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path())); }
    void TearDown() override { qunsetenv("XDG_CACHE_HOME"); }

    TranscriptionRequest request(const QString& core)
    {
        EXPECT_TRUE(QFile::link(core, program.filePath(coreName)));
        TranscriptionRequest r;
        r.language = *runLanguage(1);
        r.programFolder = program.path() + '/';
        return r;
    }

    QString file(const QString& name, const QByteArray& bytes)
    {
        EXPECT_TRUE(writeBytes(classFolder.filePath(name), bytes));
        return classFolder.filePath(name);
    }

    QTemporaryDir program;
    QTemporaryDir classFolder;
    QTemporaryDir cache;
};

bool waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

// Text files at once and in order, recordings as they finish, each once.
TEST_F(ClassTranscriptionTest, FilesAreHandedOverAsTheyAreDone)
{
    const TranscriptionRequest echo = request(VX_ECHO_CORE);
    const QStringList paths = {file("a.wav", "RIFF"), file("b.txt", "bee\r\n"), file("c.wav", "RIFF"),
                               file("d.txt", "dee\r\n")};
    ClassTranscription transcription(paths, echo, std::nullopt, 2);
    EXPECT_EQ(transcription.recordingCount(), 2);
    QList<qsizetype> order;
    while (std::optional<ClassTranscription::Done> done = transcription.next()) {
        order << done->index;
        EXPECT_EQ(done->transcript.error, QString());
        if (done->index == 1) {
            EXPECT_EQ(done->transcript.lines, QStringList{"bee"});
        } else if (done->index == 2) {
            EXPECT_EQ(done->transcript.lines, (QStringList{"plain recognition", "heard " + paths[2], ""}));
        }
    }
    ASSERT_EQ(order.size(), 4);
    EXPECT_EQ(order.mid(0, 2), (QList<qsizetype>{1, 3}));
    EXPECT_TRUE(order.contains(0) && order.contains(2));
}

// Workers that find nothing left end at once, even before the others have started:
// every file is still handed over, and then the end (recordings without a kept
// transcript, asked for from the cache alone, fail at once).
TEST_F(ClassTranscriptionTest, QuickRecordingsOnManyJobsAllArriveAndEnd)
{
    TranscriptionRequest cacheOnly = request(VX_ECHO_CORE);
    cacheOnly.cacheOnly = true;
    QStringList paths;
    for (int i = 0; i < 64; ++i)
        paths << file(QStringLiteral("pupil%1.wav").arg(i), "RIFF");
    for (int round = 0; round < 20; ++round) {
        ClassTranscription transcription(paths, cacheOnly, std::nullopt, 64);
        int handedOver = 0;
        while (std::optional<ClassTranscription::Done> done = transcription.next()) {
            EXPECT_TRUE(done->transcript.error.startsWith(QStringLiteral("没有保存的识别结果")));
            ++handedOver;
        }
        ASSERT_EQ(handedOver, 64);
    }
}

TEST_F(ClassTranscriptionTest, StopEndsTheCoresUnderWayAndKeepsWhatWasDone)
{
    TranscriptionRequest hanging = request(VX_HANGING_CORE);
    std::atomic<bool> stop = false;
    hanging.stop = &stop;
    const QStringList paths = {file("text.txt", "he was\r\n"), file("a.wav", "RIFF"), file("b.wav", "RIFF"),
                               file("c.wav", "RIFF")};
    ClassTranscription transcription(paths, hanging, std::nullopt, 2);
    const std::optional<ClassTranscription::Done> text = transcription.next();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->index, 0);
    ASSERT_TRUE(waitFor([] { return findProcesses(coreName).size() == 2; }, 10000)) << "two cores, one a job";

    QElapsedTimer clock;
    clock.start();
    stop = true;
    EXPECT_EQ(transcription.next(), std::nullopt) << "a recording given up is not handed over";
    EXPECT_LT(clock.elapsed(), 5000) << "ended at once, not at the core's limit";
    EXPECT_TRUE(findProcesses(coreName).empty());
    QThread::msleep(300);
    EXPECT_TRUE(findProcesses(coreName).empty()) << "no further recording begun";
    for (const QString name : {"a", "b", "c"}) {
        EXPECT_FALSE(QFileInfo::exists(classFolder.filePath(name + ".txt"))) << "nothing kept";
        EXPECT_FALSE(QFileInfo::exists(classFolder.filePath(name + ".words.tsv")));
    }
}
