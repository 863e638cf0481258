#pragma once
// Control of outside programs (the speech core, the converter) by executable name.
//
// Names compare equal after folding the ASCII letters a-z to A-Z; no other character
// is folded. A process matches a name when the file-name part or the whole of its
// executable path, or of its first command-line word, equals the name. Only processes
// of the calling user (by real user id) are ever seen, so another user's programs are
// neither waited for nor ended, also when running as root; an ArgumentsFilter narrows
// further. Ending a process sends SIGKILL. Everything here runs on the calling thread.

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <optional>
#include <vector>

namespace vx {

// How a started console program is shown: hidden sends its output to /dev/null,
// shown or minimised appends it to "<program name>.log" beside the program, or in the
// user's data folder when the program folder is read-only (writablelocations.h), or
// sends it to /dev/null when that log cannot be written.
enum class ShowMode
{
    Hidden,
    Shown,
    Minimised
};

bool sameProgramName(const QString& a, const QString& b);

// Takes a matching process by the words after the program on its command line; an
// empty filter takes every one.
using ArgumentsFilter = std::function<bool(const QStringList& arguments)>;

// Process identifiers of the calling user's running processes that match the name
// and the filter.
std::vector<pid_t> findProcesses(const QString& exeFileName, const ArgumentsFilter& filter = {});

bool CheckTask(const QString& exeFileName, const ArgumentsFilter& filter = {});
void EndProcess(const QString& fileName, const ArgumentsFilter& filter = {});

// Repeats EndProcess until no matching process is left. A process that refuses to
// go (one stuck in the kernel, for instance) is given up after killexeLimitMs.
constexpr int killexeLimitMs = 3000;
void killexe(const QString& fileName, const ArgumentsFilter& filter = {});

// Splits a command line with the quoting rules of Windows programs: blanks separate
// words, double quotes group them and are removed, backslashes before a quote escape it.
QStringList splitCommandLine(const QString& commandLine);

// The command line's program, looked up in the program's folder, then the working
// directory, then along PATH; empty when none is found.
QString resolveProgram(const QString& program, const QString& programFolder);

// Starts a command line and blocks until it ends; no events are handled meanwhile.
// Returns the exit code, or -1 when it could not be started. Command lines longer
// than runAndWaitMaxLength characters are refused (-1) rather than cut, since a cut
// command line could run something else.
constexpr int runAndWaitMaxLength = 512;
int RunAndWait(const QString& commandLine, bool show, const QString& programFolder);

// Starts a command line without waiting; the child is reaped when it ends, so it
// never lingers as a zombie. Returns the process identifier, or -1. With `errorOutput`
// (a descriptor the caller keeps, see CapturedOutput) the program's standard error goes
// there instead of where `mode` sends its output. The program finds this process's
// number in its environment (endwithstarter.h), so it can end with it.
pid_t startProgram(const QString& commandLine, ShowMode mode, const QString& programFolder,
                   int errorOutput = -1);

// Appends bytes to the log a program of this file name started shown or minimised
// writes to (see ShowMode); nothing for Hidden. For what was captured from it.
void appendToProgramLog(const QString& programFileName, ShowMode mode, const QString& programFolder,
                        const QByteArray& bytes);

// The exit code of a program started by startProgram once it has ended and been
// reaped (0-255, or 128 + signal for a program ended by a signal); nullopt while it
// runs or for a process identifier startProgram did not return. Any thread.
std::optional<int> startedProgramExitCode(pid_t pid);

// Waits ms milliseconds (at least one pass) while the application keeps handling
// its events; each pass handles events, reads the clock and sleeps 5 ms.
void PDelay(int ms);

} // namespace vx
