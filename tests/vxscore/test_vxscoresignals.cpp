// vxscore ended by a signal leaves nothing behind: no converter that later puts a WAV
// copy in place, no core, no temporary file; what a SIGKILL could not take goes at the
// next start, but never a file a running vxscore still holds. Run in PID and network
// namespaces of the test's own (ISOLATED), where programs are found by name.

#include "processcontrol.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <utime.h>

using namespace std::chrono_literals;
using namespace vx;

namespace {

const QString librivox = "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-";

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s)
{
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class VxScoreSignals : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(temporary()));
        ASSERT_TRUE(QDir().mkpath(program()));
        ASSERT_TRUE(QFile::copy(VX_PROGRAM_DIR "/vxscore", program() + "vxscore"));
        ASSERT_TRUE(QFile::setPermissions(program() + "vxscore", QFile::ReadOwner | QFile::ExeOwner));
        ASSERT_TRUE(QFile::link(VX_PROGRAM_DIR "/mp3towav.exe", program() + "mp3towav.exe"));
        ASSERT_TRUE(QFile::link(VX_HANGING_CORE, program() + "nimbrelspeechcore.exe"));
        ASSERT_TRUE(
            vx::test::writeBytes(dir.filePath("lesson.txt"), "he was not an ill disposed young man\n"));
    }

    QString program() const { return dir.filePath("program/"); }
    QString temporary() const { return dir.filePath("tmp"); }

    // vxscore of the test's program folder, its temporary folder the test's own.
    void start(QProcess& process, const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", temporary());
        environment.insert("XDG_CACHE_HOME", dir.filePath("cache"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(program() + "vxscore", arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    // The transcription temporaries in the test's temporary folder.
    QStringList temporaries() const
    {
        return QDir(temporary()).entryList({"voxmira-*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
    }

    // The converter's temporary files beside the recording (".long.wav.XXXXXX").
    QStringList unfinishedCopies() const
    {
        return QDir(dir.path())
            .entryList({".long.wav.*"}, QDir::Hidden | QDir::Files)
            .filter(QRegularExpression("^\\.long\\.wav\\.[A-Za-z0-9]{6}$"));
    }

    // Turns the temporaries' clocks back, as if made two minutes ago.
    void age() const
    {
        const utimbuf past{time(nullptr) - 120, time(nullptr) - 120};
        for (const QString& name : temporaries())
            ASSERT_EQ(utime(QFile::encodeName(temporary() + "/" + name).constData(), &past), 0);
    }

    QTemporaryDir dir;
};

} // namespace

// The converter of a vxscore ended by a signal, even SIGKILL, ends too and leaves no WAV
// copy: it is held stopped while vxscore goes, so it could not have finished before.
TEST_F(VxScoreSignals, TheConverterEndsWithVxscoreAndPutsNoCopyInPlace)
{
    const QByteArray piece = [] {
        QTemporaryDir pieceDir;
        const QString mp3 = pieceDir.filePath("piece.mp3");
        EXPECT_EQ(QProcess::execute("lame", {"--quiet", "-t", "-b", "32", librivox + "0880.wav", mp3}), 0);
        return vx::test::readBytes(mp3);
    }();
    ASSERT_FALSE(piece.isEmpty());
    const QString recording = dir.filePath("long.mp3");
    ASSERT_TRUE(vx::test::writeBytes(recording, piece.repeated(1000))); // 50 minutes of speech

    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(signal);
        QProcess vxscore;
        start(vxscore, {"--lang", "en", "--fresh", "lesson.txt", "long.mp3"});
        // Converting: the converter is held as soon as it runs, then let go on a
        // millisecond at a time until it has begun its output, far from its end.
        std::vector<pid_t> converters;
        ASSERT_TRUE(waitUntil([&] { return !(converters = findProcesses("mp3towav.exe")).empty(); }));
        ASSERT_EQ(converters.size(), 1u);
        kill(converters.front(), SIGSTOP);
        ASSERT_TRUE(waitUntil([&] {
            if (!unfinishedCopies().isEmpty()) return true;
            kill(converters.front(), SIGCONT);
            std::this_thread::sleep_for(1ms);
            kill(converters.front(), SIGSTOP);
            return false;
        }));
        kill(pid_t(vxscore.processId()), signal);
        ASSERT_TRUE(vxscore.waitForFinished(10000));
        kill(converters.front(), SIGCONT);
        EXPECT_TRUE(waitUntil([] { return !CheckTask("mp3towav.exe"); })) << "the converter is still running";
        killexe("mp3towav.exe");
        EXPECT_LE(QFileInfo(dir.filePath("long.wav")).size(), 0) << "a WAV copy was put in place";
        EXPECT_TRUE(unfinishedCopies().isEmpty()) << unfinishedCopies().join(' ').toStdString();
    }
}

// SIGTERM, SIGINT and SIGHUP take the core and the temporary files (the expected text,
// the word record's folder) with vxscore. What a SIGKILL leaves goes at the next start,
// unless the vxscore that made it still runs.
TEST_F(VxScoreSignals, TemporaryFilesGoWithVxscoreOrAtTheNextStart)
{
    ASSERT_TRUE(QFile::copy(librivox + "0880.wav", dir.filePath("anna.wav")));
    // Until `count` temporaries stand, the core of the last one started has its expected
    // text and has written its word record.
    auto startHanging = [&](QProcess& vxscore, qsizetype count) {
        start(vxscore, {"--lang", "en", "--fresh", "lesson.txt", "anna.wav"});
        ASSERT_TRUE(waitUntil([&] {
            const QStringList folders = QDir(temporary()).entryList({"voxmira-words-*"}, QDir::Dirs);
            return CheckTask("nimbrelspeechcore.exe") && temporaries().size() == count &&
                   std::all_of(folders.begin(), folders.end(), [&](const QString& folder) {
                       return QFile::exists(temporary() + "/" + folder + "/words.tsv");
                   });
        })) << temporaries().join(' ').toStdString();
        // vxscore notes the core among its programs just after the core's start shows.
        std::this_thread::sleep_for(100ms);
    };

    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess vxscore;
        startHanging(vxscore, 2);
        kill(pid_t(vxscore.processId()), signal);
        ASSERT_TRUE(vxscore.waitForFinished(10000));
        EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(' ').toStdString();
        EXPECT_TRUE(waitUntil([] { return !CheckTask("nimbrelspeechcore.exe"); }, 5s));
        killexe("nimbrelspeechcore.exe");
    }

    QProcess killed;
    startHanging(killed, 2);
    kill(pid_t(killed.processId()), SIGKILL);
    ASSERT_TRUE(killed.waitForFinished(10000));
    killexe("nimbrelspeechcore.exe"); // the stand-in does not end with its parent
    const QStringList left = temporaries();
    ASSERT_EQ(left.size(), 2);

    // The next start removes them, but not what a vxscore still at work holds, however old.
    QProcess working;
    startHanging(working, 4);
    age();
    QProcess next;
    start(next, {"--lang", "en", "lesson.txt", "lesson.txt"});
    ASSERT_TRUE(next.waitForFinished(30000));
    EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    const QStringList kept = temporaries();
    EXPECT_EQ(kept.size(), 2) << kept.join(' ').toStdString();
    for (const QString& name : kept)
        EXPECT_FALSE(left.contains(name)) << name.toStdString();
    kill(pid_t(working.processId()), SIGTERM);
    ASSERT_TRUE(working.waitForFinished(10000));
    EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(' ').toStdString();
    killexe("nimbrelspeechcore.exe");
}

// A recording that takes long says so while it is transcribed, not only once it is done.
TEST_F(VxScoreSignals, ALongTranscriptionShowsThatItGoesOn)
{
    ASSERT_TRUE(QFile::copy(librivox + "0880.wav", dir.filePath("anna.wav")));
    QProcess vxscore;
    start(vxscore, {"--lang", "en", "--fresh", "lesson.txt", "anna.wav"});
    QByteArray said;
    EXPECT_TRUE(waitUntil(
        [&] {
            vxscore.waitForReadyRead(10);
            said += vxscore.readAllStandardError();
            return said.contains("vxscore: [0/1] 仍在识别 anna.wav（已用 0:1");
        },
        30s))
        << said.toStdString();
    kill(pid_t(vxscore.processId()), SIGTERM);
    ASSERT_TRUE(vxscore.waitForFinished(10000));
    killexe("nimbrelspeechcore.exe");
}
