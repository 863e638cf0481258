// Process control against real child processes.

#include "endonsignal.h"
#include "processcontrol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vx;
using namespace std::chrono_literals;

namespace {

// A copy of `sleep` under the given name, so the process carries that name.
QString sleeperNamed(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    // A symbolic link would not do: /proc/<pid>/exe would then lead to the program linked to, and
    // the process would not be found under the new name.
    QFile::copy(QStringLiteral("/bin/sleep"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Polls for about two seconds, 400 checks with 5 ms between them, and looks once more after the
// last sleep. The condition runs many times, so it must bear being repeated.
bool waitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 400; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

// An ended process keeps its /proc entry until its parent has reaped it, so this is true only once
// both have happened. A zombie still counts as present.
bool processGone(pid_t pid)
{
    return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// Gone, or ended and waiting to be reaped by whoever inherited it (in the test's own
// PID namespace that is the test itself, which reaps it here).
bool processEnded(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    // The state letter follows the program name, which stands in parentheses and may itself hold
    // spaces or parentheses, so the search starts from the last one. In "812 (vx-started) Z 1"
    // that is at index 15, and the letter two further on is Z, a zombie.
    if (text.mid(text.lastIndexOf(')') + 2, 1) != "Z") return false;
    // Does not block, and merely fails if the zombie is not a child of this process.
    waitpid(pid, nullptr, WNOHANG);
    return true;
}

} // namespace

TEST(ProcessControl, FindsEndsAndReapsEveryProcessOfAName)
{
    QTemporaryDir dir;
    const QString core = sleeperNamed(dir, QStringLiteral("nimbrelspeechcore.exe"));
    const pid_t first = startProgram('"' + core + "\" 30", ShowMode::Hidden, dir.path() + '/');
    const pid_t second = startProgram('"' + core + "\" 30", ShowMode::Hidden, dir.path() + '/');
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // Counts the two identifiers rather than the length of the list, so another process of the
    // same name does not upset the test.
    auto bothFound = [&] {
        const auto found = findProcesses("nimbrelspeechcore.exe");
        return std::count(found.begin(), found.end(), first) +
                   std::count(found.begin(), found.end(), second) ==
               2;
    };
    ASSERT_TRUE(waitUntil(bothFound));

    // The name matches whatever the case of its letters, but it must be complete: without .exe
    // nothing is found.
    EXPECT_TRUE(CheckTask("NIMBRELSPEECHCORE.EXE"));
    EXPECT_TRUE(CheckTask("NimbrelSpeechCore.exe"));
    EXPECT_TRUE(CheckTask(core)) << "the whole executable name matches too";
    EXPECT_FALSE(CheckTask("nimbrelspeechcore"));

    EndProcess("Nimbrelspeechcore.EXE");
    EXPECT_TRUE(waitUntil([&] { return processGone(first) && processGone(second); }))
        << "both ended and reaped, no zombie left";
    EXPECT_FALSE(CheckTask("nimbrelspeechcore.exe"));
}

// The arguments narrow which processes of a name are reached; another user's never are.
TEST(ProcessControl, ReachesTheUsersOwnProcessesThatTheFilterTakes)
{
    QTemporaryDir dir;
    // Opens the folder to other users, and the next call does so for the program. Otherwise the
    // user nobody could not run the copy in the last part of this test.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
    const QString core = sleeperNamed(dir, QStringLiteral("nimbrelspeechcore.exe"));
    QFile::setPermissions(core, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // GNU sleep adds up its arguments, so the last number serves to tell the two processes apart
    // while both run for about half a minute.
    const pid_t ours = startProgram('"' + core + "\" 30 1", ShowMode::Hidden, dir.path() + '/');
    const pid_t other = startProgram('"' + core + "\" 30 2", ShowMode::Hidden, dir.path() + '/');
    ASSERT_TRUE(waitUntil([&] { return findProcesses("nimbrelspeechcore.exe").size() == 2; }));
    // The filter receives the arguments without the program itself, hence two words and not three.
    const ArgumentsFilter second = [](const QStringList& arguments) {
        return arguments == QStringList{"30", "2"};
    };
    EXPECT_EQ(findProcesses("nimbrelspeechcore.exe", second), std::vector<pid_t>{other});
    killexe("nimbrelspeechcore.exe", second);
    EXPECT_TRUE(waitUntil([&] { return processGone(other); }));
    // Checked after the other one has gone, so the ending has had time to take effect and would
    // have shown here had it reached both.
    EXPECT_FALSE(processGone(ours));
    killexe("nimbrelspeechcore.exe");
    EXPECT_TRUE(waitUntil([&] { return processGone(ours); }));

    // Run as the user nobody (where this test may change users), a process of the name
    // is neither seen nor ended.
    if (getuid() != 0 ||
        QProcess::execute("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "true"}) != 0)
        GTEST_SKIP() << "cannot run a program as another user here";
    // setpriv replaces itself with the program by exec, so the identifier returned here stays that
    // of the sleeper.
    const pid_t foreign =
        startProgram("setpriv --reuid=nobody --regid=nogroup --clear-groups -- \"" + core + "\" 30",
                     ShowMode::Hidden, dir.path() + '/');
    ASSERT_GT(foreign, 0);
    // Until that exec the process is still setpriv. Checking earlier would find nothing under the
    // name for the wrong reason, and the test would prove nothing about foreign processes.
    ASSERT_TRUE(waitUntil(
        [&] { return QFileInfo(QStringLiteral("/proc/%1/exe").arg(foreign)).symLinkTarget() == core; }));
    EXPECT_FALSE(CheckTask("nimbrelspeechcore.exe"));
    killexe("nimbrelspeechcore.exe");
    EXPECT_FALSE(processGone(foreign));
    // killexe must leave this process alone, so the test ends it directly by its identifier.
    kill(foreign, SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return processGone(foreign); }));
}

// A program found the moment it has started already shows its arguments: the kernel
// names the new executable a little before it sets out the command line.
TEST(ProcessControl, AJustStartedProgramIsFoundByItsArguments)
{
    QTemporaryDir dir;
    const QString core = sleeperNamed(dir, QStringLiteral("vx-justnow"));
    // Many starts are needed because the gap between the two kernel steps is short and a single
    // try would seldom meet it.
    for (int k = 0; k < 200; ++k) {
        // A copy killed in an earlier round may not have vanished yet. The tag makes the arguments
        // of each round unique, so the filter takes just the newest process.
        const QString tag = QString::number(k);
        const pid_t pid = startProgram('"' + core + "\" 30 " + tag, ShowMode::Hidden, dir.path() + '/');
        ASSERT_GT(pid, 0);
        const ArgumentsFilter thisOne = [&](const QStringList& arguments) {
            return arguments == QStringList{"30", tag};
        };
        // Asked once and at once, on purpose: wrapping this in waitUntil would hide the very gap
        // the test is about.
        const std::vector<pid_t> found = findProcesses("vx-justnow", thisOne);
        // Ended before the assertion, since a failed ASSERT leaves the function and the sleeper
        // would run on.
        kill(pid, SIGKILL);
        ASSERT_EQ(found, std::vector<pid_t>{pid}) << "start " << k;
    }
}

// A program started without waiting is ended when a signal ends its starter (here a
// forked copy of this test, which shares the folder and the file of the identifier).
TEST(ProcessControl, StartedProgramsEndWithTheirStarter)
{
    QTemporaryDir dir;
    const QString sleeper = sleeperNamed(dir, QStringLiteral("vx-started"));
    const QString pidFile = dir.filePath("pid");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // The block runs in a child process, which must die of the very signal raised: cleaning up
        // and then exiting normally would fail. The sleep at its end gives the signal time to act,
        // and if the child outlives it the test fails as well.
        EXPECT_EXIT(
            {
                endStartedProgramsOnSignal();
                const pid_t pid = startProgram('"' + sleeper + "\" 30", ShowMode::Hidden, dir.path() + '/');
                QFile file(pidFile);
                if (pid > 0 && file.open(QIODevice::WriteOnly)) file.write(QByteArray::number(pid));
                file.close();
                raise(signal);
                std::this_thread::sleep_for(5s);
            },
            testing::KilledBySignal(signal), "")
            << signal;
        // Variables set in the child never reach this process, so the identifier comes through the
        // file.
        QFile file(pidFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const pid_t started = pid_t(file.readAll().toInt());
        ASSERT_GT(started, 0);
        // The starter is dead, so the sleeper has passed to another parent that may be slow to
        // reap it or may never do so. That is why an unreaped zombie is accepted here, unlike in
        // the other tests.
        EXPECT_TRUE(waitUntil([&] { return processEnded(started); })) << signal;
    }
}

// Files and folders noted for removal go when a signal ends the process (a forked copy
// of this test), files before folders; a note forgotten is not removed.
TEST(ProcessControl, NotedFilesGoWhenASignalEndsTheProcess)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("voxmira-words-test");
    const QString kept = dir.filePath("kept.txt");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& file : {folder + "/words.tsv", dir.filePath("expect.txt"), kept}) {
            QFile made(file);
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        }
        EXPECT_EXIT(
            {
                endStartedProgramsOnSignal();
                removedonsignal::note(QFile::encodeName(folder), true);
                removedonsignal::note(QFile::encodeName(folder + "/words.tsv"));
                removedonsignal::note(QFile::encodeName(dir.filePath("expect.txt")));
                removedonsignal::forget(removedonsignal::note(QFile::encodeName(kept)));
                raise(signal);
                std::this_thread::sleep_for(5s);
            },
            testing::KilledBySignal(signal), "")
            << signal;
        EXPECT_FALSE(QFileInfo::exists(folder)) << signal;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("expect.txt"))) << signal;
        EXPECT_TRUE(QFileInfo::exists(kept)) << signal;
    }
}

TEST(ProcessControl, OnlyAsciiLettersAreFolded)
{
    QTemporaryDir dir;
    const QString program = sleeperNamed(dir, QStringLiteral("vx-ç-core"));
    const pid_t pid = startProgram('"' + program + "\" 30", ShowMode::Hidden, dir.path() + '/');
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitUntil([] { return CheckTask("vx-ç-core"); }));
    EXPECT_TRUE(CheckTask("VX-ç-CORE"));
    // The capital Ç differs from ç outside ASCII, so it is another name, although the ASCII
    // letters around it match in either case.
    EXPECT_FALSE(CheckTask("vx-Ç-core"));
    killexe("VX-ç-CORE");
    // Not polled: once killexe has returned, the name must no longer be found, even if the reaping
    // checked in the next line still takes a moment.
    EXPECT_FALSE(CheckTask("vx-ç-core"));
    EXPECT_TRUE(waitUntil([&] { return processGone(pid); }));
}

TEST(ProcessControl, KillexeWithoutProcessReturnsAtOnce)
{
    const auto start = std::chrono::steady_clock::now();
    killexe("no-such-program-here.exe");
    // With nothing to end there is nothing to wait for, so no grace period may be spent.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(ProcessControl, ChildrenStartedWithoutWaitingAreReapedWithTheirExitCode)
{
    const pid_t done = startProgram("sh -c \"exit 3\"", ShowMode::Hidden, QDir::tempPath() + '/');
    // The $$ reaches sh untouched and becomes its own identifier, so the shell kills itself with
    // signal 9.
    const pid_t killed = startProgram("sh -c \"kill -9 $$\"", ShowMode::Hidden, QDir::tempPath() + '/');
    ASSERT_GT(done, 0);
    ASSERT_GT(killed, 0);
    EXPECT_TRUE(waitUntil([&] { return processGone(done) && processGone(killed); }));
    // Waited for separately, as the process may leave /proc a moment before its exit code can be
    // asked for.
    EXPECT_TRUE(waitUntil([&] { return startedProgramExitCode(done).has_value(); }));
    EXPECT_EQ(startedProgramExitCode(done), 3);
    EXPECT_TRUE(waitUntil([&] { return startedProgramExitCode(killed).has_value(); }));
    // A death by signal is told as 128 plus its number, here 137, as shells do.
    EXPECT_EQ(startedProgramExitCode(killed), 128 + 9);
    EXPECT_EQ(startedProgramExitCode(getpid()), std::nullopt) << "not a started program";
}

TEST(ProcessControl, RunAndWaitReturnsTheExitCode)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    // A program in the program's folder is found by its bare name.
    QFile script(dir.filePath("tool.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes its first argument into the file named by its second and exits with 7.
    // Both arguments hold a space in this test, so a wrong split would show in the file name or in
    // the content.
    script.write("#!/bin/sh\necho \"$1\" > \"$2\"\nexit 7\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString out = dir.filePath("out put.txt");
    EXPECT_EQ(RunAndWait("tool.sh \"a b\" \"" + out + '"', false, folder), 7);
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "a b\n");

    EXPECT_EQ(RunAndWait("sh -c \"exit 0\"", false, folder), 0);
    // The highest exit status must come back as 255 and not as -1, the value that stands for a
    // program that could not start.
    EXPECT_EQ(RunAndWait("sh -c \"exit 255\"", true, folder), 255);
    EXPECT_TRUE(QFileInfo::exists(folder + "sh.log")) << "a shown program's output goes to a log";
}

TEST(ProcessControl, ShownProgramStartsWhenItsLogCannotBeWritten)
{
    // An installed program folder is often read-only; a shown or minimised program
    // (debug mode, live listening) must start all the same. A folder standing where
    // the log should be refuses the log even to root.
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    ASSERT_TRUE(QDir(dir.path()).mkdir("sh.log"));
    EXPECT_EQ(RunAndWait("sh -c \"echo hi; exit 3\"", true, folder), 3);

    // The log cannot be created here because its whole folder is missing, and the start must
    // succeed even so.
    const pid_t pid = startProgram("sh -c \"exit 0\"", ShowMode::Minimised, folder + "no such folder/");
    EXPECT_GT(pid, 0);
    // A failed start counts as finished, so that the wait does not run its full time for a process
    // that never was.
    EXPECT_TRUE(waitUntil([&] { return pid <= 0 || processGone(pid); }));
}

TEST(ProcessControl, RunAndWaitRefusesWhatCannotStart)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunAndWait("/no/such/program.exe /x", false, "/tmp/"), -1);
    EXPECT_EQ(RunAndWait("no-such-program.exe", false, "/tmp/"), -1);
    EXPECT_EQ(RunAndWait("", false, "/tmp/"), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "nothing is waited for";
    // "true " is five characters, so this line has 515 and is refused although the program exists.
    // The next has 505 and runs.
    EXPECT_EQ(RunAndWait("true " + QString(510, 'x'), false, "/tmp/"), -1) << "over 512 characters";
    EXPECT_EQ(RunAndWait("true " + QString(500, 'x'), false, "/tmp/"), 0);
}

TEST(ProcessControl, CommandLinesSplitAsOnWindows)
{
    // The literals double each backslash. A backslash before a quote makes the quote plain text,
    // two before a quote give one backslash and leave the quote to close the word, and one before
    // another character stays as it is. Inside quotes a doubled quote gives one quote, while an
    // empty pair on its own is an empty word.
    const struct
    {
        const char* line;
        QStringList words;
    } cases[] = {
        {"a b  c", {"a", "b", "c"}},
        {"\"C:/Program Files/core.exe\" /runid:6", {"C:/Program Files/core.exe", "/runid:6"}},
        {"core /filename:\"/tmp/my file.wav\" /lang:en-US",
         {"core", "/filename:/tmp/my file.wav", "/lang:en-US"}},
        {"a \"\" b", {"a", "", "b"}},
        {"a\\\"b", {"a\"b"}},
        {"\"a\\\\\" b", {"a\\", "b"}},
        {"a\\b", {"a\\b"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"  ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCommandLine(QString::fromUtf8(c.line)), c.words) << c.line;
}

TEST(ProcessControl, PDelayHandlesEventsAtLeastOnce)
{
    // Zero and negative times still run the event loop and last at least 5 ms, so a caller that
    // loops on PDelay(0) neither starves its timers nor spins.
    for (int ms : {0, -5}) {
        bool handled = false;
        QTimer::singleShot(0, [&] { handled = true; });
        const auto start = std::chrono::steady_clock::now();
        PDelay(ms);
        EXPECT_TRUE(handled);
        EXPECT_GE(std::chrono::steady_clock::now() - start, 5ms);
    }
    bool handled = false;
    QTimer::singleShot(30, [&] { handled = true; });
    PDelay(60);
    EXPECT_TRUE(handled) << "timers fire inside the wait";
}

// The tests bring their own main because timers and the event loop need an application object,
// which has to exist before the first test runs and outlive the last.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
