// Waiting for a started program with a time limit, on real processes, and the length
// of a sound file the limits are measured from.

#include "audiofixtures.h"
#include "processcontrol.h"
#include "programwait.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace {

using namespace std::chrono;

// The check on the pid is not fatal, so after a failed start the pid is still returned and the
// calling test runs on with it.
pid_t start(const QString& commandLine)
{
    const pid_t pid = vx::startProgram(commandLine, vx::ShowMode::Hidden, QDir::tempPath() + '/');
    EXPECT_GT(pid, 0) << commandLine.toStdString();
    return pid;
}

// The program is asked for anew at each look, and the 5 ms sleep as the idle step keeps the wait
// from spinning.
vx::ProgramEnd waitFor(pid_t pid, milliseconds limit)
{
    return vx::waitForProgram(
        pid, limit, [pid] { return vx::startedProgramRunning(pid); },
        [] { std::this_thread::sleep_for(milliseconds(5)); });
}

TEST(ProgramWait, AProgramThatEndsGivesItsExitCode)
{
    const pid_t pid = start(QStringLiteral("sh -c \"exit 3\""));
    const vx::ProgramEnd end = waitFor(pid, seconds(30));
    EXPECT_FALSE(end.timedOut);
    EXPECT_EQ(end.exitCode, 3);
}

// At the limit the program is asked to end; one that ignores the request is killed.
TEST(ProgramWait, AProgramPastItsLimitIsEnded)
{
    const struct
    {
        const char* commandLine;
        // The signal that should have ended the program, reported as 128 plus its number: 128 + 15
        // = 143 for SIGTERM, 128 + 9 = 137 for SIGKILL.
        int endedBy;
    } cases[] = {
        {"sleep 30", SIGTERM},
        {"sh -c \"trap '' TERM; sleep 4\"", SIGKILL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        const pid_t pid = start(QString::fromUtf8(c.commandLine));
        // 200 ms is far below the 30 s and 4 s the programs would take, so neither can end by
        // itself first.
        const vx::ProgramEnd end = waitFor(pid, milliseconds(200));
        EXPECT_TRUE(end.timedOut);
        EXPECT_FALSE(end.exitCode.has_value());
        EXPECT_FALSE(vx::startedProgramRunning(pid));
        EXPECT_EQ(vx::startedProgramExitCode(pid), 128 + c.endedBy);
    }
}

// The program counts as ended from the first look and the pid is never a real one, yet the idle
// step must run exactly once.
TEST(ProgramWait, IdleRunsOnceEvenWhenTheProgramHasEnded)
{
    int idles = 0;
    const vx::ProgramEnd end = vx::waitForProgram(
        -1, seconds(5), [] { return false; }, [&idles] { ++idles; });
    EXPECT_EQ(idles, 1);
    EXPECT_FALSE(end.timedOut);
}

TEST(ProgramWait, SoundFileSeconds)
{
    vx::test::AudioFixtures f;
    const std::string wav = f.wav("answer.wav", 1.5, 16000, 1);
    const std::string mp3 = f.mp3("answer.mp3", wav, "-b 64");
    EXPECT_DOUBLE_EQ(vx::soundFileSeconds(QString::fromStdString(wav)), 1.5);
    // MP3 stores sound in whole frames, so its length is held only to within 10 ms, while the
    // WAV's 24000 samples at 16000 Hz give exactly 1.5.
    EXPECT_NEAR(vx::soundFileSeconds(QString::fromStdString(mp3)), 1.5, 0.01);
    EXPECT_EQ(vx::soundFileSeconds(QString::fromStdString(f.path("missing.wav"))), 0);
    f.run("echo 'no sound here' > {dir}/words.mp3");
    EXPECT_EQ(vx::soundFileSeconds(QString::fromStdString(f.path("words.mp3"))), 0);
}

} // namespace
