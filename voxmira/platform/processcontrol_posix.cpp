#include "processcontrol.h"

#include "endonsignal.h"
#include "endwithstarter.h"
#include "nativepath.h"
#include "writablelocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vx {
namespace {

QString fileNamePart(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QChar('/')), path.lastIndexOf(QChar('\\')));
    return path.mid(cut + 1);
}

bool nameMatches(const QString& reported, const QString& name)
{
    return !reported.isEmpty() &&
           (sameProgramName(fileNamePart(reported), name) || sameProgramName(reported, name));
}

QString executableOf(const QByteArray& procDir)
{
    char target[4096];
    const ssize_t n = readlink((procDir + "/exe").constData(), target, sizeof target - 1);
    if (n <= 0) return {};
    QString path = QString::fromLocal8Bit(target, n);
    if (path.endsWith(QStringLiteral(" (deleted)"))) path.chop(10);
    return path;
}

// The words of the process's command line; empty when it cannot be read.
QStringList commandLineOf(const QByteArray& procDir)
{
    QFile file(QString::fromLocal8Bit(procDir + "/cmdline"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.readAll();
    if (bytes.endsWith('\0')) bytes.chop(1);
    QStringList words;
    for (const QByteArray& word : bytes.split('\0'))
        words << QString::fromLocal8Bit(word);
    return words;
}

// The real user id of the process, or -1 when it cannot be read (it has ended).
uid_t realUserOf(const QByteArray& procDir)
{
    QFile file(QString::fromLocal8Bit(procDir + "/status"));
    if (!file.open(QIODevice::ReadOnly)) return uid_t(-1);
    // /proc files report no size, so they are read whole rather than line by line.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("Uid:")) return uid_t(line.mid(4).simplified().split(' ').value(0).toUInt());
    return uid_t(-1);
}

// The output a started program writes: /dev/null when hidden, else a log file
// named after the program, beside the program or in the user's data folder (see
// writablelocations.h). A log that cannot be opened falls back to /dev/null: the
// program still runs. Returns a descriptor closed on exec, or -1.
int openOutputFor(const QString& program, ShowMode mode, const QString& programFolder)
{
    if (mode != ShowMode::Hidden) {
        const QString log =
            WritableLocations(programFolder).file(fileNamePart(program) + QStringLiteral(".log"));
        const int fd = openNative(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
    }
    return open("/dev/null", O_WRONLY | O_CLOEXEC);
}

// The identifiers in /proc, read straight from the directory (a listing that looks at
// each entry, as QDir's does, costs a call per process and can miss one in an exec).
std::vector<pid_t> processIds()
{
    std::vector<pid_t> ids;
    DIR* proc = opendir("/proc");
    if (!proc) return ids;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (*end == '\0' && id > 0) ids.push_back(pid_t(id));
    }
    closedir(proc);
    return ids;
}

QByteArray readProcFile(const QByteArray& path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// posix_spawn returns while the child's exec is still under way: for a moment /proc
// shows it with the starter's own executable and command line (the memory they share
// until the exec), or with no command line, and a search by name and arguments would
// pass it over. Waits until it shows a command line of its own (for a script, the
// interpreter's), or has ended, for at most two seconds.
void waitUntilExecShows(pid_t pid)
{
    static const QByteArray ownCommandLine = readProcFile("/proc/self/cmdline");
    const QByteArray dir = "/proc/" + QByteArray::number(pid);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < giveUp) {
        const QByteArray words = readProcFile(dir + "/cmdline");
        if (!words.isEmpty() && words != ownCommandLine) return;
        const QByteArray stat = readProcFile(dir + "/stat");
        const qsizetype state = stat.lastIndexOf(')') + 2;
        if (state < 2 || state >= stat.size() || stat[state] == 'Z') return; // ended
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

pid_t spawn(const QString& commandLine, ShowMode mode, const QString& programFolder, int errorOutput = -1)
{
    const QStringList words = splitCommandLine(commandLine);
    if (words.isEmpty()) return -1;
    const QString program = resolveProgram(words.front(), programFolder);
    if (program.isEmpty()) return -1;

    std::vector<QByteArray> args;
    args.push_back(nativeFromPath(program));
    for (qsizetype i = 1; i < words.size(); ++i)
        args.push_back(nativeFromPath(words[i])); // a path reaches the program byte for byte
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const int output = openOutputFor(program, mode, programFolder);
    if (output < 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, errorOutput >= 0 ? errorOutput : output, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    // The child gets the default signal handling and mask whatever the caller changed.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The child learns who started it, so it can tell that its starter has gone
    // (endwithstarter.h).
    const std::string starter = std::string(starterVariable) + '=' + std::to_string(getpid());
    std::vector<char*> environment;
    const std::size_t nameLength = std::strlen(starterVariable) + 1;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, starter.c_str(), nameLength) != 0) environment.push_back(*entry);
    environment.push_back(const_cast<char*>(starter.c_str()));
    environment.push_back(nullptr);

    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(output);
    if (rc != 0) return -1;
    waitUntilExecShows(pid);
    return pid;
}

int exitCodeOf(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status); // as a shell reports a program ended by a signal
}

// Exit codes of the programs startProgram started, by process identifier. An entry
// is cleared when its identifier is handed out again.
struct ExitCodes
{
    std::mutex mutex;
    std::map<pid_t, std::optional<int>> codes;
};

ExitCodes& startedExitCodes()
{
    static ExitCodes table;
    return table;
}

} // namespace

bool sameProgramName(const QString& a, const QString& b)
{
    if (a.size() != b.size()) return false;
    auto fold = [](QChar c) { return (c >= 'a' && c <= 'z') ? QChar(c.unicode() - 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

std::vector<pid_t> findProcesses(const QString& exeFileName, const ArgumentsFilter& filter)
{
    std::vector<pid_t> found;
    const pid_t self = getpid();
    const uid_t user = getuid();
    for (const pid_t pid : processIds()) {
        if (pid == self) continue;
        const QByteArray dir = "/proc/" + QByteArray::number(pid);
        const QStringList commandLine = commandLineOf(dir);
        if (!nameMatches(executableOf(dir), exeFileName) && !nameMatches(commandLine.value(0), exeFileName))
            continue;
        if (realUserOf(dir) != user) continue;
        if (filter && !filter(commandLine.mid(1))) continue;
        found.push_back(pid);
    }
    return found;
}

bool CheckTask(const QString& exeFileName, const ArgumentsFilter& filter)
{
    return !findProcesses(exeFileName, filter).empty();
}

void EndProcess(const QString& fileName, const ArgumentsFilter& filter)
{
    for (pid_t pid : findProcesses(fileName, filter))
        kill(pid, SIGKILL); // a process we may not end is passed over
}

void killexe(const QString& fileName, const ArgumentsFilter& filter)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(killexeLimitMs);
    while (CheckTask(fileName, filter) && std::chrono::steady_clock::now() < giveUp)
        EndProcess(fileName, filter);
}

QStringList splitCommandLine(const QString& commandLine)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine[i];
        if (c == '\\') {
            qsizetype n = 0;
            while (i < commandLine.size() && commandLine[i] == '\\') {
                ++n;
                ++i;
            }
            if (i < commandLine.size() && commandLine[i] == '"') {
                word += QString(n / 2, QChar('\\'));
                if (n % 2 == 1)
                    word += QChar('"');
                else
                    --i; // the quote toggles quoting in the next pass
            } else {
                word += QString(n, QChar('\\'));
                --i;
            }
            inWord = true;
        } else if (c == '"') {
            if (quoted && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
                word += QChar('"');
                ++i;
            } else {
                quoted = !quoted;
            }
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.append(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.append(word);
    return words;
}

QString resolveProgram(const QString& program, const QString& programFolder)
{
    auto runnable = [](const QString& path) {
        const QFileInfo info(path);
        return info.isFile() && info.isExecutable();
    };
    if (program.contains(QChar('/')))
        return runnable(program) ? QFileInfo(program).absoluteFilePath() : QString();
    QStringList folders{programFolder, QDir::currentPath()};
    folders += QString::fromLocal8Bit(qgetenv("PATH")).split(QChar(':'), Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(program);
        if (!folder.isEmpty() && runnable(candidate)) return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

int RunAndWait(const QString& commandLine, bool show, const QString& programFolder)
{
    if (commandLine.size() > runAndWaitMaxLength) return -1;
    const pid_t pid = spawn(commandLine, show ? ShowMode::Shown : ShowMode::Hidden, programFolder);
    if (pid < 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return exitCodeOf(status);
}

void appendToProgramLog(const QString& programFileName, ShowMode mode, const QString& programFolder,
                        const QByteArray& bytes)
{
    if (mode == ShowMode::Hidden || bytes.isEmpty()) return;
    const int log = openOutputFor(programFileName, mode, programFolder);
    if (log < 0) return;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = write(log, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    close(log);
}

pid_t startProgram(const QString& commandLine, ShowMode mode, const QString& programFolder, int errorOutput)
{
    const pid_t pid = spawn(commandLine, mode, programFolder, errorOutput);
    if (pid > 0) {
        {
            const std::lock_guard lock(startedExitCodes().mutex);
            startedExitCodes().codes[pid].reset();
        }
        startedprograms::noteStarted(pid);
        std::thread([pid] {
            // Off the table while the ended process still holds its identifier, so a
            // signal handler never meets the identifier handed out again.
            siginfo_t ended = {};
            while (waitid(P_PID, id_t(pid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
            }
            startedprograms::noteEnded(pid);
            int status = 0;
            pid_t reaped = -1;
            while ((reaped = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
            }
            const std::lock_guard lock(startedExitCodes().mutex);
            startedExitCodes().codes[pid] = reaped == pid ? exitCodeOf(status) : -1;
        }).detach();
    }
    return pid;
}

std::optional<int> startedProgramExitCode(pid_t pid)
{
    const std::lock_guard lock(startedExitCodes().mutex);
    const auto found = startedExitCodes().codes.find(pid);
    return found == startedExitCodes().codes.end() ? std::nullopt : found->second;
}

void PDelay(int ms)
{
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (elapsed > ms) break;
    }
}

} // namespace vx
